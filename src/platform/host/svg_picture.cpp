// Writing the record as SVG. Lines are stroked 1 pixel wide between pixel centres with square
// caps, and the picture asks for crisp edges, so that a renderer without anti-aliasing sets, at
// 1x, the pixels of every horizontal, vertical and diagonal line exactly as the screen did; a
// line of another slope may differ by a pixel beside it, where rasterisers step differently.
// Items follow each other as they were drawn, so later ones cover earlier ones as on the screen.
#include "platform/host/svg_picture.h"

#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "base/host_error.h"
#include "display/font.h"
#include "display/glyph_cells.h"
#include "platform/shared/cp437.h"

namespace gridlevs {
namespace {

constexpr std::uint8_t kTextColour = 15;
// Where the text of a cell stands: its baseline below the cell's top, and the font's size, so
// that a monospace font's capitals fill about the glyphs' height.
constexpr int kBaseline = 12;
constexpr int kFontSize = 13;

std::string colourText(std::uint8_t colour) {
  const Rgb& rgb = kPalette[colour & 15];
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
  return text;
}

void appendNumber(std::string& out, int value) {
  out += std::to_string(value);
}

// The text a cell shows, escaped for XML; empty for a blank.
std::string cellText(std::uint8_t code) {
  if (code == 0x00 || code == 0x20 || code == 0xFF) return "";
  if (code == '&') return "&amp;";
  if (code == '<') return "&lt;";
  if (code == '>') return "&gt;";
  std::string out;
  appendUtf8(out, cp437ToUnicode(code));
  return out;
}

std::string clipId(int top, int bottom) {
  return "rows" + std::to_string(top) + "-" + std::to_string(bottom);
}

bool sameGroup(const Stroke& a, const Stroke& b) {
  return a.colour == b.colour && a.shift == b.shift && a.clipTop == b.clipTop &&
         a.clipBottom == b.clipBottom;
}

// Strokes first .. last - 1 (live ones of one colour, shift and clip) as one path and squares.
void appendStrokes(std::string& out, const std::vector<DrawnItem>& items, std::size_t first,
                   std::size_t last) {
  const Stroke& head = items[first].stroke;
  const bool moved = head.shift != 0 || head.clipTop != 0 || head.clipBottom != Raster::kHeight;
  if (moved) {
    out += "<g clip-path=\"url(#" + clipId(head.clipTop, head.clipBottom) + ")\">";
    out += "<g transform=\"translate(0 -" + std::to_string(head.shift) + ")\">";
  }
  const std::string colour = colourText(head.colour);
  std::string path;
  std::string squares;
  for (std::size_t i = first; i < last; ++i) {
    if (items[i].covered) continue;
    const Stroke& s = items[i].stroke;
    if (s.a == s.b) {
      squares += "<rect x=\"" + std::to_string(s.a.x) + "\" y=\"" + std::to_string(s.a.y) +
                 "\" width=\"1\" height=\"1\"/>";
      continue;
    }
    path += 'M';
    appendNumber(path, s.a.x);
    path += ' ';
    appendNumber(path, s.a.y);
    path += 'L';
    appendNumber(path, s.b.x);
    path += ' ';
    appendNumber(path, s.b.y);
  }
  if (!path.empty()) {
    out += "<path transform=\"translate(0.5 0.5)\" fill=\"none\" stroke=\"" + colour +
           "\" stroke-linecap=\"square\" d=\"" + path + "\"/>\n";
  }
  if (!squares.empty()) out += "<g fill=\"" + colour + "\">" + squares + "</g>\n";
  if (moved) out += "</g></g>\n";
}

// Cells painted one after another on a row, next to each other: one blank box and one text.
void appendCells(std::string& out, const std::vector<const CellPaint*>& cells) {
  const CellPaint& head = *cells.front();
  const int top = cellTop(head.row);
  out += "<rect x=\"" + std::to_string(cellLeft(head.column)) + "\" y=\"" + std::to_string(top) +
         "\" width=\"" + std::to_string(kGlyphWidth * static_cast<int>(cells.size())) +
         "\" height=\"" + std::to_string(kGlyphHeight) + "\" fill=\"#000000\"/>";
  // Each glyph placed at its cell's left edge, so that a font a little wider or narrower than
  // the cells does not drift along the row.
  std::string text;
  for (const CellPaint* cell : cells) {
    const std::string shown = cellText(cell->code);
    if (shown.empty()) continue;
    text += "<tspan x=\"" + std::to_string(cellLeft(cell->column)) + "\">" + shown + "</tspan>";
  }
  if (!text.empty()) {
    out += "<text y=\"" + std::to_string(top + kBaseline) + "\">" + text + "</text>";
  }
  out += '\n';
}

// The input cursor: its shape in the text colour over the cell, and the cell's glyph within the
// shape in the blank colour (the screen inverts the cell there).
void appendCursor(std::string& out, const DrawingRecord& record) {
  const InputCursor& cursor = record.cursor();
  if (!cursor.shown) return;
  const Glyph& shape = cursor.shape == CursorShape::kInsert ? kGlyphs8x16[220] : Glyph{};
  int first = 0;
  int last = kGlyphHeight;
  if (cursor.shape == CursorShape::kInsert) {
    while (first < kGlyphHeight && shape[first] == 0) ++first;
    last = first;
    while (last < kGlyphHeight && shape[last] != 0) ++last;
  }
  const int left = cellLeft(cursor.column);
  const int top = cellTop(cursor.row) + first;
  const std::string box = "x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(top) +
                          "\" width=\"" + std::to_string(kGlyphWidth) + "\" height=\"" +
                          std::to_string(last - first) + "\"";
  out += "<rect " + box + " fill=\"" + colourText(kTextColour) + "\"/>\n";
  const std::string shown = cellText(record.cellCode(cursor.row, cursor.column).value_or(' '));
  if (shown.empty()) return;
  out += "<clipPath id=\"cursor\"><rect " + box + "/></clipPath>\n";
  out += "<text clip-path=\"url(#cursor)\" fill=\"#000000\" x=\"" + std::to_string(left) +
         "\" y=\"" + std::to_string(cellTop(cursor.row) + kBaseline) + "\">" + shown + "</text>\n";
}

}  // namespace

std::string svgPicture(const DrawingRecord& record, bool withText) {
  if (record.overflowed()) {
    throw HostError("more than " + std::to_string(DrawingRecord::kMostItems) +
                    " lines: too many for an SVG picture");
  }
  const std::vector<DrawnItem>& items = record.items();
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
      "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
      "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"640\" height=\"480\" "
      "viewBox=\"0 0 640 480\" shape-rendering=\"crispEdges\">\n"
      "<rect width=\"640\" height=\"480\" fill=\"#000000\"/>\n";
  // The bands of rows that strokes moved by scrolling still show in.
  std::set<std::pair<int, int>> bands;
  for (const DrawnItem& item : items) {
    const Stroke& s = item.stroke;
    if (item.isStroke && !item.covered && (s.clipTop != 0 || s.clipBottom != Raster::kHeight)) {
      bands.emplace(s.clipTop, s.clipBottom);
    }
  }
  if (!bands.empty()) {
    out += "<defs>\n";
    for (const auto& [top, bottom] : bands) {
      out += "<clipPath id=\"" + clipId(top, bottom) + "\"><rect x=\"0\" y=\"" +
             std::to_string(top) + "\" width=\"640\" height=\"" + std::to_string(bottom - top) +
             "\"/></clipPath>\n";
    }
    out += "</defs>\n";
  }
  out += "<g font-family=\"monospace\" font-size=\"" + std::to_string(kFontSize) + "\" fill=\"" +
         colourText(kTextColour) + "\">\n";
  std::size_t i = 0;
  while (i < items.size()) {
    if (items[i].covered) {
      ++i;
      continue;
    }
    if (items[i].isStroke) {
      std::size_t end = i + 1;
      while (end < items.size() &&
             (items[end].covered ||
              (items[end].isStroke && sameGroup(items[end].stroke, items[i].stroke)))) {
        ++end;
      }
      appendStrokes(out, items, i, end);
      i = end;
      continue;
    }
    std::vector<const CellPaint*> run{&items[i].cell};
    std::size_t end = i + 1;
    for (; end < items.size(); ++end) {
      if (items[end].covered) continue;
      const CellPaint& cell = items[end].cell;
      if (items[end].isStroke || cell.row != run.back()->row ||
          cell.column != run.back()->column + 1) {
        break;
      }
      run.push_back(&cell);
    }
    if (withText) appendCells(out, run);
    i = end;
  }
  if (withText) appendCursor(out, record);
  out += "</g>\n</svg>\n";
  return out;
}

}  // namespace gridlevs
