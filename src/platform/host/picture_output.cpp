/*
 * Picks what to record while the map is drawn, then turns that record or the screen's pixels into
 * SVG or PNG bytes; both steps need the same choice.
 */
#include "platform/host/picture_output.h"

#include "platform/host/png_encoder.h"
#include "platform/host/svg_picture.h"

namespace gridlevs {

std::unique_ptr<DrawingRecord> recordFor(const PictureChoice& choice) {
  if (choice.format == PictureFormat::kSvg) {
    // Strokes are kept either way, the console's cells only when the text is wanted too.
    return std::make_unique<DrawingRecord>(DrawingRecord::Keep{true, !choice.mapOnly, false});
  }
  if (choice.mapOnly)
    return std::make_unique<DrawingRecord>(DrawingRecord::Keep{false, false, true});
  return nullptr;
}

void encodePicture(const PictureChoice& choice, const Raster& screen, const DrawingRecord* record,
                   std::vector<std::uint8_t>& bytes, int level) {
  if (choice.format == PictureFormat::kSvg && record != nullptr) {
    const std::string text = svgPicture(*record, !choice.mapOnly);
    bytes.assign(text.begin(), text.end());
    return;
  }
  // The record's own raster is filled only under the mapPicture flag, which recordFor sets for a
  // map-only PNG.
  encodePng(choice.mapOnly && record != nullptr ? record->mapPicture() : screen, bytes, level);
}

}  // namespace gridlevs
