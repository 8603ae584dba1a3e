#pragma once
// The stand-in PC the program believes it runs on: video BIOS with its text
// memory and VGA, keyboard, DOS files, environment and command tail. One is
// built per run on the chosen presenter; the program's own code reaches the
// host only through it. Its processor claims no features beyond the base
// unless the one who builds it asked the real one (ProcessorFeatures).
#include "platform/dos_files.hpp"
#include "platform/environment.hpp"
#include "platform/keyboard.hpp"
#include "platform/line_ends.hpp"
#include "platform/processor_features.hpp"
#include "platform/program_segment.hpp"
#include "platform/video_bios.hpp"

namespace pairplot {

struct Pc {
  Pc(const DisplayStart& start, KeySource& keys, DosFiles& dosFiles, Environment env,
     ProgramSegment programSegment, ProcessorFeatures features = {})
      : video(start),
        keyboard(keys),
        files(dosFiles),
        environment(std::move(env)),
        segment(std::move(programSegment)),
        processor(features) {
    keyboard.onKeyAwaited([this] { video.announceKeyWait(); });
  }
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  VideoBios video;
  Keyboard keyboard;
  DosFiles& files;
  Environment environment;
  ProgramSegment segment;
  ProcessorFeatures processor;
  // How the data file's lines end: as on DOS, unless the one who builds the
  // PC was told that a lone line feed ends one too.
  LineEnds lineEnds = LineEnds::dos;
};

}  // namespace pairplot
