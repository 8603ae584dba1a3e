#pragma once
// The functions the page's worker calls (app/page_main.cpp), by their C
// names: the run of one file the person picked, and what it left. The page
// hands over the file's name (the command tail) and a number that stands for
// the file, which the run reads a block at a time through the one function
// the worker gives it (pagePickedFileRead, below); the run gives the exit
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

// Given by the worker (host/web/page/picked_file.js): reads up to `length`
// bytes of the file `picked` stands for, from `offset` (a whole number of
// bytes, exact in a double up to 2^53), into `into`. The count read, fewer
// than asked only at the file's end; -1 when the browser refused the read.
int pagePickedFileRead(std::intptr_t picked, double offset, std::uint8_t* into, std::size_t length);

pairplot::PageRun* pageRunFile(const char* name, std::size_t nameLength, std::intptr_t picked,
                               int anyLineEnds);
void pageRunFree(pairplot::PageRun* run);
int pageRunStatus(const pairplot::PageRun* run);
const char* pageRunOutcome(const pairplot::PageRun* run);
const char* pageRunScreen(const pairplot::PageRun* run);
const char* pageRunNotes(const pairplot::PageRun* run);
// The same lines as the program words them (they differ in the hint only),
// so that the page's check can hold them against the program's.
const char* pageRunProgramNotes(const pairplot::PageRun* run);
int pageRunHasPicture(const pairplot::PageRun* run);
// The graph for a space of width x height pixels, four bytes a pixel (red,
// green, blue, opaque), kept by the run until it is freed; null when the
// run showed no graph. Shown is the size it is shown at, the largest fit
// (with `fill`, the largest of its shape, whole factor or not); drawn the
// size of the pixels given.
const std::uint8_t* pageRunPicture(pairplot::PageRun* run, int width, int height, int fill);
int pageRunShownWidth(const pairplot::PageRun* run);
int pageRunShownHeight(const pairplot::PageRun* run);
int pageRunDrawnWidth(const pairplot::PageRun* run);
int pageRunDrawnHeight(const pairplot::PageRun* run);
}
