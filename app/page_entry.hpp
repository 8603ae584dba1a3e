#pragma once
// The functions the page's worker calls (app/page_main.cpp), by their C
// names: the run of one file the person picked, and what it left. The page
// hands over the file's name (the command tail) and its bytes, which it
// allocated with malloc and which the run frees; the run gives the exit
// status the program would give, the outcome by name, the text screen it
// ended with, the lines the host adds after it, and the graph it waited
// with, at the size the page asks for. A run that cannot have the memory it
// needs gives null, and the page says so.
#include <cstddef>
#include <cstdint>

namespace pairplot {
class PageRun;
}  // namespace pairplot

extern "C" {

pairplot::PageRun* pageRunFile(const char* name, std::size_t nameLength, std::uint8_t* bytes,
                               std::size_t length, int anyLineEnds);
void pageRunFree(pairplot::PageRun* run);
int pageRunStatus(const pairplot::PageRun* run);
const char* pageRunOutcome(const pairplot::PageRun* run);
const char* pageRunScreen(const pairplot::PageRun* run);
const char* pageRunNotes(const pairplot::PageRun* run);
int pageRunHasPicture(const pairplot::PageRun* run);
// The graph for a space of width x height pixels, four bytes a pixel (red,
// green, blue, opaque), kept by the run until it is freed; null when the
// run showed no graph. Shown is the size it is shown at, the largest fit;
// drawn the size of the pixels given.
const std::uint8_t* pageRunPicture(pairplot::PageRun* run, int width, int height);
int pageRunShownWidth(const pairplot::PageRun* run);
int pageRunShownHeight(const pairplot::PageRun* run);
int pageRunDrawnWidth(const pairplot::PageRun* run);
int pageRunDrawnHeight(const pairplot::PageRun* run);
}
