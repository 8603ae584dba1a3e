#include "graph/graphics_surface.hpp"

#include <limits>

namespace pairplot {

namespace {

constexpr std::uint8_t monochromeTextMode = 7;

// A setting such as VGA=Yes or CGASNOWCHK=false counts only when its value
// begins with one of the letters of yes, true, no or false.
enum class Setting { absent, yes, no };

Setting booleanSetting(const Environment& environment, std::string_view name) {
  const auto value = environment.get(name);
  if (!value || value->empty()) return Setting::absent;
  switch ((*value)[0]) {
    case 'Y':
    case 'y':
    case 'T':
    case 't':
      return Setting::yes;
    case 'N':
    case 'n':
    case 'F':
    case 'f':
      return Setting::no;
    default:
      return Setting::absent;
  }
}

// Display-combination codes of an active VGA or MCGA: VGA monochrome and
// colour, MCGA monochrome and colour.
bool isVgaDisplayCode(std::uint8_t code) {
  return code == 7 || code == 8 || code == 11 || code == 12;
}

// The EGA-information service answers as an EGA-class adapter: up to 256 KiB
// of memory, a colour or monochrome monitor, a real switch setting.
bool answersAsEgaClass(const AdapterReport& report) {
  return report.egaMemoryCode <= 3 && report.egaMonitorType <= 1 && report.egaSwitchSetting < 12;
}

}  // namespace

bool displayCanShowVgaGraphics(const VideoBios& video, const Environment& environment) {
  if (video.startMode() == monochromeTextMode) return false;
  // Set to anything recognisable, this variable skips the classification of a
  // colour display altogether, which leaves it without the graphics mode.
  if (booleanSetting(environment, "CGASNOWCHK") != Setting::absent) return false;
  const AdapterReport& report = video.adapter();
  const Setting vgaSetting = booleanSetting(environment, "VGA");
  const bool vgaReported =
      vgaSetting == Setting::yes ||
      (vgaSetting == Setting::absent && isVgaDisplayCode(report.activeDisplayCode));
  return vgaReported && answersAsEgaClass(report);
}

GraphicsSurface::GraphicsSurface(VideoBios& video, Console& console, ErrorState& errors,
                                 const Environment& environment)
    : video_(&video),
      console_(&console),
      errors_(&errors),
      canShowGraphics_(displayCanShowVgaGraphics(video, environment)) {}

void GraphicsSurface::refuseWithoutGraphics(const SourceSite& site) {
  raiseError(*errors_, illegalCallError, site);
}

void GraphicsSurface::setDisplayMode(int modeNumber, const SourceSite& site) {
  if (modeNumber == 12) {
    enterGraphicsMode(site);
  } else if (modeNumber == 0) {
    returnToTextMode();
  } else {
    raiseError(*errors_, illegalCallError, site);
  }
}

void GraphicsSurface::enterGraphicsMode(const SourceSite& site) {
  if (!canShowGraphics_) raiseError(*errors_, illegalCallError, site);
  if (console_->screen().currentMode != vgaGraphicsMode) {
    // Setting the mode clears every pixel and loads the standard palette.
    video_->setMode(vgaGraphicsMode);
    console_->displayModeSwitched(vgaGraphicsMode);
    window_.enabled = false;
  }
  maxColour_ = 15;
  drawColour_ = maxColour_;
  resetViewAndPen();
  graphicsActive_ = true;
}

void GraphicsSurface::returnToTextMode() {
  const std::uint8_t startMode = console_->screen().startMode;
  if (console_->screen().currentMode != startMode) {
    video_->setMode(startMode);
    console_->displayModeSwitched(startMode);
    window_.enabled = false;
  }
  resetViewAndPen();
  graphicsActive_ = false;
}

void GraphicsSurface::resetViewAndPen() {
  view_ = ViewPort{0, 0, Vga::width - 1, Vga::height - 1};
  penToCentre();
}

void GraphicsSurface::penToCentre() {
  pen_.pixelX = static_cast<std::int16_t>((viewSpanX() + 1) / 2);
  pen_.pixelY = static_cast<std::int16_t>((viewSpanY() + 1) / 2);
}

void GraphicsSurface::setWorldWindow(ExtendedReal x1, ExtendedReal y1, ExtendedReal x2,
                                     ExtendedReal y2, const SourceSite& site) {
  requireGraphics(site);
  if (y1 == y2) raiseError(*errors_, illegalCallError, site);
  if (x1 == x2) raiseError(*errors_, illegalCallError, site);
  const ExtendedReal yLow = y1 < y2 ? y1 : y2;
  const ExtendedReal yHigh = y1 < y2 ? y2 : y1;
  const ExtendedReal xLow = x1 < x2 ? x1 : x2;
  const ExtendedReal xHigh = x1 < x2 ? x2 : x1;
  // A span so small that the scale leaves the single range is recorded as an
  // overflow; the scale then saturates at the largest single, which keeps
  // the mapping finite (the graph is squeezed towards the low corner).
  const auto scaleFor = [this](std::int16_t pixelSpan, ExtendedReal worldSpan) {
    const ExtendedReal scale = extendedFromInteger(pixelSpan) / worldSpan;
    if (overflowsSingle(scale)) {
      errors_->recordPending(overflowError);
      return std::numeric_limits<float>::max();
    }
    return roundToSingle(scale);
  };
  window_.yScale = scaleFor(viewSpanY(), yHigh - yLow);
  window_.xScale = scaleFor(viewSpanX(), xHigh - xLow);
  window_.xLow = roundToSingle(xLow);
  window_.yLow = roundToSingle(yLow);
  window_.enabled = true;
}

PixelPoint GraphicsSurface::worldToPixelByExtended(float x, float y) {
  return worldToPixel(extendedFromSingle(x), extendedFromSingle(y));
}

std::int16_t GraphicsSurface::offRangePixelPending() {
  // Storing a real outside the 16-bit range is an invalid operation.
  errors_->recordPending(overflowError);
  return offRangePixel;
}

void GraphicsSurface::plotPoint(ExtendedReal x, ExtendedReal y, unsigned colour) {
  const PixelPoint point = worldToPixel(x, y);
  if (graphicsActive_ && point.onScreen) {
    setPixel(point.x, point.y, colour);
  }
}

ExtendedReal GraphicsSurface::penCoordinate(ExtendedReal selector, const SourceSite& site) {
  requireGraphics(site);
  const std::int16_t which = toPixel(selector);
  if (which > 3) raiseError(*errors_, illegalCallError, site);
  const ExtendedReal pixelX = extendedFromInteger(pen_.pixelX);
  const ExtendedReal pixelY = extendedFromInteger(pen_.pixelY);
  switch (which) {
    case 1:
      return pixelY;
    case 2:
      if (!window_.enabled) return pixelX;
      return pixelX / extendedFromSingle(window_.xScale) + extendedFromSingle(window_.xLow);
    case 3:
      if (!window_.enabled) return pixelY;
      return (extendedFromInteger(viewSpanY()) - pixelY) / extendedFromSingle(window_.yScale) +
             extendedFromSingle(window_.yLow);
    default:  // 0, and every negative selector
      return pixelX;
  }
}

void GraphicsSurface::clearScreen() {
  if (graphicsActive_) {
    Vga& memory = vga();
    for (int row = view_.top; row <= view_.bottom; ++row) {
      memory.fillRun(row, view_.left, view_.right, 0);
    }
    penToCentre();
  } else {
    const TextCell blank{' ', console_->screen().attribute};
    for (int row = 0; row < video_->rows(); ++row) {
      for (int column = 0; column < video_->columns(); ++column) {
        video_->writeCell({row, column}, blank);
      }
    }
  }
  console_->screen().cursorRow = 1;
  console_->screen().cursorColumn = 1;
}

}  // namespace pairplot
