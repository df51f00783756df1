// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pdf/pdf_writer.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

#include "platform/replacing_file.h"
#include "util/strings.h"

namespace kalvento::pdf {
namespace {

// The default page size in points, portrait; Create replaces it when a format is given.
constexpr double kA4WidthPt = 595.28;
constexpr double kA4HeightPt = 841.89;
// Where the baseline of a cell's text lies below the middle of the cell, in font sizes.
constexpr double kBaselineBelowMiddle = 0.3;
// Appended in place of each character Showable cannot show.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Viewers and the format itself take no page side longer than this.
constexpr double kLargestPagePt = 14400;
// Finished pages reach the file in pieces of this size.
constexpr size_t kWriteBuffer = 1 << 16;

// Byte offsets of the characters of `text` (a byte that starts no valid sequence is one), and
// the end.
std::vector<size_t> CharacterStarts(std::string_view text) {
  std::vector<size_t> starts;
  uint32_t code_point = 0;
  for (size_t pos = 0; pos < text.size();) {
    starts.push_back(pos);
    const size_t length = DecodeUtf8At(text, pos, code_point);
    // A byte DecodeUtf8At rejects (length 0) counts as one character, so the loop always advances.
    pos += length == 0 ? 1 : length;
  }
  // The end entry lets FitCell take starts[n] as the byte length of the first n characters; for
  // "aé" the result is {0, 1, 3}.
  starts.push_back(text.size());
  return starts;
}

// Only a whole, positive number with optional blanks around it passes: "12x", "0" and "-3" fail,
// which SizeFor turns into an empty page size.
bool ParseNumber(std::string_view text, double& value) {
  text = TrimBlanks(text);
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value > 0;
}

bool IsLandscape(std::string_view orientation) {
  // Only the first letter counts, in either case: "Landscape" and "l" are landscape.
  return !orientation.empty() && (orientation[0] == 'L' || orientation[0] == 'l');
}

bool IsOrientation(std::string_view orientation) {
  return !orientation.empty() &&
         (IsLandscape(orientation) || orientation[0] == 'P' || orientation[0] == 'p');
}

// Clamps, then scales to cairo's 0..1 range: 255 gives 1.0, and so does 300.
double Channel(int value) { return static_cast<double>(std::clamp(value, 0, 255)) / 255.0; }

Rgb MakeRgb(int r, int g, int b) {
  return {std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255)};
}

// The UTF-8 bytes of a code point of the Basic Multilingual Plane.
size_t EncodeUtf8(uint32_t code_point, char* out) {
  if (code_point < 0x80) {
    out[0] = static_cast<char>(code_point);
    return 1;
  }
  if (code_point < 0x800) {
    out[0] = static_cast<char>(0xC0 | (code_point >> 6));
    out[1] = static_cast<char>(0x80 | (code_point & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | (code_point >> 12));
  out[1] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (code_point & 0x3F));
  return 3;
}

// The number after `key` in `text` (as in "/Root 12 0 R"), or -1.
long long NumberAfter(std::string_view text, std::string_view key) {
  // rfind takes the last occurrence, so in the tail that AppendOpenAction reads, the final
  // trailer's values win; blanks and line ends between the key and the number are skipped.
  const size_t at = text.rfind(key);
  if (at == std::string_view::npos) return -1;
  std::string_view rest = text.substr(at + key.size());
  while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\n' || rest[0] == '\r')) {
    rest.remove_prefix(1);
  }
  long long value = -1;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  // A number that does not parse gives -1, which callers treat as missing.
  return error == std::errc() ? value : -1;
}

// The bytes of a file from `offset`, at most `count`.
std::string ReadAt(std::FILE* file, long long offset, size_t count) {
  std::string bytes(count, '\0');
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return {};
  // Near the end of the file fewer bytes come back and the result shrinks to them; a failed seek
  // gives an empty result.
  bytes.resize(std::fread(bytes.data(), 1, count, file));
  return bytes;
}

}  // namespace

// One loaded face, its per-code-point width and glyph caches, and two scaled fonts made from it:
// one fixed at size 1000 for measuring and one for the size last drawn at.
struct PdfWriter::Font {
  cairo_font_face_t* face = nullptr;
  // Widths in thousandths of the size by code point of the Basic Multilingual Plane, -1 unknown.
  std::vector<int> widths = std::vector<int>(0x10000, -1);
  // Glyph and advance (in thousandths of the size) by code point of the Basic Multilingual Plane,
  // asked of the library once per character instead of once per cell.
  struct Glyph {
    unsigned long index = 0;
    double advance = 0;
    bool known = false;
  };
  std::vector<Glyph> glyphs = std::vector<Glyph>(0x10000);
  // At size 1000, advances come out directly in thousandths of the font size.
  cairo_scaled_font_t* measure = nullptr;  // the face at size 1000, for the widths
  double drawing_size = 0;
  cairo_scaled_font_t* drawing = nullptr;  // the face at the size last drawn with

  Font() = default;
  // Not copyable: the destructor releases the cairo objects, and a copy would release them a
  // second time.
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font() {
    if (drawing != nullptr) cairo_scaled_font_destroy(drawing);
    if (measure != nullptr) cairo_scaled_font_destroy(measure);
    if (face != nullptr) cairo_font_face_destroy(face);
  }

  // Metric and outline hinting off, as for the measuring font in LoadFont, so the advances the
  // font is drawn with scale with the size instead of being rounded.
  static cairo_scaled_font_t* Scaled(cairo_font_face_t* face, double size) {
    cairo_matrix_t matrix, identity;
    cairo_matrix_init_scale(&matrix, size, size);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &matrix, &identity, options);
    cairo_font_options_destroy(options);
    return scaled;
  }

  // Only one drawing size is cached; a new size destroys the old scaled font. Batches that use it
  // hold their own reference, taken in TextOf, so that font stays alive until they are flushed.
  cairo_scaled_font_t* At(double size) {
    if (drawing == nullptr || drawing_size != size) {
      if (drawing != nullptr) cairo_scaled_font_destroy(drawing);
      drawing = Scaled(face, size);
      drawing_size = size;
    }
    return drawing;
  }

  const Glyph& GlyphOf(uint32_t code_point) {
    // Masking keeps the index inside the 0x10000-entry table.
    Glyph& glyph = glyphs[code_point & 0xFFFF];
    if (glyph.known) return glyph;
    // Marked known before the lookup, so a character the font has no glyph for keeps index 0 and
    // advance 0 and is not asked for again.
    glyph.known = true;
    char utf8[4];
    const size_t length = EncodeUtf8(code_point & 0xFFFF, utf8);
    cairo_glyph_t* found = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(measure, 0, 0, utf8, static_cast<int>(length), &found,
                                         &count, nullptr, nullptr,
                                         nullptr) == CAIRO_STATUS_SUCCESS) {
      // Only the first glyph of the result is used.
      if (count > 0) {
        cairo_text_extents_t extents;
        cairo_scaled_font_glyph_extents(measure, found, 1, &extents);
        glyph.index = found[0].index;
        glyph.advance = extents.x_advance;
      }
      cairo_glyph_free(found);
    }
    return glyph;
  }

  int Width(uint32_t code_point) {
    // Code points beyond the table are measured as 0.
    if (code_point >= widths.size()) return 0;
    int& width = widths[code_point];
    if (width >= 0) return width;
    char utf8[4];
    const size_t length = EncodeUtf8(code_point, utf8);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    // Set before the lookup, so a failed lookup is remembered as 0 and not retried.
    width = 0;
    if (cairo_scaled_font_text_to_glyphs(measure, 0, 0, utf8, static_cast<int>(length), &glyphs,
                                         &count, nullptr, nullptr,
                                         nullptr) == CAIRO_STATUS_SUCCESS) {
      cairo_text_extents_t extents;
      cairo_scaled_font_glyph_extents(measure, glyphs, count, &extents);
      // Whole thousandths, as the width tables of PDF fonts hold them.
      width = static_cast<int>(extents.x_advance);
      cairo_glyph_free(glyphs);
    }
    return width;
  }
};

// The state of one document: the cairo surface and context, the fonts loaded for it, the output
// file, bytes not yet written, and the drawing batches of the current page.
struct PdfWriter::Document {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  // Loaded fonts by file and face, so that a file is embedded once.
  std::map<std::pair<std::string, int>, std::unique_ptr<Font>> fonts;
  platform::ReplacingFile file;  // not open: a document that only measures
  std::string pending;           // written bytes not yet handed to the file
  // Every byte cairo handed over, flushed or not; AppendOpenAction takes it as the file's size and
  // as the offset of the update it appends.
  long long written = 0;
  // Once set, it stays set: later flushes write nothing and keep failing.
  bool write_failed = false;
  bool first_page_set = false;
  // The top of the first page, used as the top coordinate of a zoomed open action.
  double first_page_height = 0;

  // Lines and text of the cells since the last flush, drawn together: one operation per colour
  // instead of one per cell is what makes long reports fast.
  struct LineBatch {
    Rgb color;
    double width = 0;
    std::vector<double> ends;  // x1, y1, x2, y2 of each line, in points
    // Where in `ends` the vertical lines lie that a line below may lengthen, one per x: the
    // sides of a column's cells become one line, not one per row.
    std::vector<size_t> verticals;

    // A horizontal line is always appended. For a vertical line at an x already recorded in
    // `verticals`, the recorded line is lengthened when it runs downward and ends where the new
    // one begins: (10,0,10,5) followed by (10,5,10,10) becomes (10,0,10,10). Otherwise the new
    // line is appended and becomes the one recorded for that x. A vertical at a new x is appended
    // and recorded.
    void Add(double x1, double y1, double x2, double y2) {
      if (x1 == x2) {
        for (size_t& at : verticals) {
          if (ends[at] != x1) continue;
          if (ends[at + 1] <= ends[at + 3] && y1 <= y2 && ends[at + 3] == y1) {
            ends[at + 3] = y2;
            return;
          }
          at = ends.size();
          ends.insert(ends.end(), {x1, y1, x2, y2});
          return;
        }
        verticals.push_back(ends.size());
      }
      ends.insert(ends.end(), {x1, y1, x2, y2});
    }
  };
  struct TextBatch {
    cairo_scaled_font_t* font = nullptr;  // owned by the batch
    Rgb color;
    // All cells' text in drawing order; each glyph has one cluster naming the bytes of its
    // character, so the three vectors stay in step.
    std::string utf8;
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
  };
  std::vector<LineBatch> lines;
  std::vector<TextBatch> texts;

  Document() = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  ~Document() {
    // The batches hold their fonts by raw pointer, so their references are released here.
    for (TextBatch& batch : texts) cairo_scaled_font_destroy(batch.font);
    if (cr != nullptr) cairo_destroy(cr);
    if (surface != nullptr) cairo_surface_destroy(surface);
    fonts.clear();
  }

  // A linear search; there is one batch per colour and width pair, kept across pages.
  LineBatch& LinesOf(const Rgb& color, double width) {
    for (LineBatch& batch : lines) {
      if (batch.color == color && batch.width == width) return batch;
    }
    lines.push_back({color, width, {}, {}});
    return lines.back();
  }

  // Matched by scaled-font pointer and colour; a new batch takes its own reference, so the font
  // outlives Font::At replacing it.
  TextBatch& TextOf(cairo_scaled_font_t* font, const Rgb& color) {
    for (TextBatch& batch : texts) {
      if (batch.font == font && batch.color == color) return batch;
    }
    texts.push_back({cairo_scaled_font_reference(font), color, {}, {}, {}});
    return texts.back();
  }

  // Draws what the batches hold: lines first, then text. The batches keep their storage for
  // the next page.
  void FlushDrawing() {
    for (LineBatch& batch : lines) {
      if (batch.ends.empty()) continue;
      cairo_set_source_rgb(cr, Channel(batch.color.r), Channel(batch.color.g),
                           Channel(batch.color.b));
      cairo_set_line_width(cr, batch.width);
      // Groups of four coordinates; a single stroke per batch draws all its segments in one colour
      // and width.
      for (size_t i = 0; i + 3 < batch.ends.size(); i += 4) {
        cairo_move_to(cr, batch.ends[i], batch.ends[i + 1]);
        cairo_line_to(cr, batch.ends[i + 2], batch.ends[i + 3]);
      }
      cairo_stroke(cr);
      batch.ends.clear();
      batch.verticals.clear();
    }
    for (TextBatch& batch : texts) {
      if (batch.glyphs.empty()) continue;
      cairo_set_source_rgb(cr, Channel(batch.color.r), Channel(batch.color.g),
                           Channel(batch.color.b));
      cairo_set_scaled_font(cr, batch.font);
      cairo_show_text_glyphs(cr, batch.utf8.data(), static_cast<int>(batch.utf8.size()),
                             batch.glyphs.data(), static_cast<int>(batch.glyphs.size()),
                             batch.clusters.data(), static_cast<int>(batch.clusters.size()),
                             static_cast<cairo_text_cluster_flags_t>(0));
      batch.utf8.clear();
      batch.glyphs.clear();
      batch.clusters.clear();
    }
  }

  // cairo's output callback. Bytes collect in `pending` and reach the file from 64 KiB on. A
  // failed write is returned to cairo as a write error, which puts the surface into an error state
  // that Check later reports.
  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
    auto* doc = static_cast<Document*>(closure);
    doc->pending.append(reinterpret_cast<const char*>(data), length);
    doc->written += length;
    if (doc->pending.size() >= kWriteBuffer && !doc->Flush()) return CAIRO_STATUS_WRITE_ERROR;
    return CAIRO_STATUS_SUCCESS;
  }

  bool Flush() {
    // A measuring document has no open file: its bytes are dropped and counted as written.
    if (!file.IsOpen()) {
      pending.clear();
      return true;
    }
    if (!write_failed && !pending.empty() && !file.Write(pending)) write_failed = true;
    pending.clear();
    return !write_failed;
  }
};

PdfWriter::PdfWriter() = default;
PdfWriter::~PdfWriter() = default;

// Keeps the first error; later ones do not overwrite it. It always returns false, so callers can
// return its result directly.
bool PdfWriter::Fail(std::string error) {
  if (!broken_) {
    error_ = std::move(error);
    broken_ = true;
  }
  // An ended document leaves no temporary file behind.
  if (doc_ != nullptr) doc_->file.Abandon();
  return false;
}

// Reports a write failure first, then cairo's status, then any earlier failure; false when there
// is no document.
bool PdfWriter::Check() {
  if (doc_ == nullptr) return false;
  if (doc_->write_failed) return Fail("the file could not be written");
  const cairo_status_t status = cairo_status(doc_->cr);
  if (status != CAIRO_STATUS_SUCCESS)
    return Fail(std::string("cairo: ") + cairo_status_to_string(status));
  return !broken_;
}

// Resets the document state so Create starts fresh. font_files_ is not touched, so family lookups
// carry over to the next document.
void PdfWriter::Discard() {
  doc_.reset();
  error_.clear();
  broken_ = false;
  page_count_ = 0;
  font_chosen_ = false;
  font_ = nullptr;
}

// A format is "width,height" in points, parsed without the unit factor. The shorter side becomes
// the width and landscape swaps them: "300,200" with "L" gives {300, 200}. A malformed format
// returns a zero-width size, which callers check for; an empty one uses default_size_.
PdfWriter::PageSize PdfWriter::SizeFor(std::string_view orientation,
                                       std::string_view format) const {
  PageSize size = default_size_;
  if (!format.empty()) {
    const size_t comma = format.find(',');
    double width = 0, height = 0;
    if (comma == std::string_view::npos || !ParseNumber(format.substr(0, comma), width) ||
        !ParseNumber(format.substr(comma + 1), height)) {
      return {};
    }
    size = {std::min(width, height), std::max(width, height)};
  }
  if (IsLandscape(orientation)) std::swap(size.width_pt, size.height_pt);
  return size;
}

bool PdfWriter::Create(std::string_view orientation, std::string_view unit, std::string_view format,
                       const std::string& path) {
  Discard();
  // k_ is points per user unit: for "mm", 72 / 25.4 ≈ 2.835. Any other unit fails before the
  // document is touched.
  if (unit == "pt") {
    k_ = 1.0;
  } else if (unit == "mm") {
    k_ = 72.0 / 25.4;
  } else if (unit == "cm") {
    k_ = 72.0 / 2.54;
  } else if (unit == "in") {
    k_ = 72.0;
  } else {
    return false;
  }
  if (!IsOrientation(orientation)) return false;
  // Reset to A4 before SizeFor, so an empty format gives A4 and not the previous document's size.
  default_size_ = {kA4WidthPt, kA4HeightPt};
  const PageSize portrait = SizeFor("P", format);
  if (portrait.width_pt <= 0) return false;
  default_size_ = portrait;
  default_orientation_ = IsLandscape(orientation) ? "L" : "P";
  current_orientation_ = default_orientation_;
  current_size_ = SizeFor(default_orientation_, "");

  // The usual defaults: 1 cm margins, breaks 2 cm above the bottom, 1 mm inside cells.
  left_margin_ = top_margin_ = right_margin_ = 28.35 / k_;
  cell_margin_ = left_margin_ / 10;
  auto_break_ = true;
  break_margin_ = 2 * left_margin_;
  x_ = y_ = last_height_ = 0;
  text_color_ = fill_color_ = draw_color_ = {};
  line_width_ = 0.567 / k_;
  font_size_ = 0;
  zoom_ = 0;
  layout_.clear();

  doc_ = std::make_unique<Document>();
  // An empty path makes a document that only measures. The file is opened before the surface is
  // made, so a failure leaves no surface behind.
  if (!path.empty() && !doc_->file.Open(path)) {
    doc_.reset();
    error_ = "the file could not be created";
    broken_ = true;
    return false;
  }
  // Every byte cairo produces passes through Document::Write; each page's size is set again in
  // StartPage.
  doc_->surface = cairo_pdf_surface_create_for_stream(
      Document::Write, doc_.get(), current_size_.width_pt, current_size_.height_pt);
  doc_->cr = cairo_create(doc_->surface);
  // Check catches a surface or context that cairo failed to create.
  return Check();
}

bool PdfWriter::AddPage(std::string_view orientation, std::string_view format) {
  if (!Usable()) return false;
  const std::string_view chosen =
      orientation.empty() ? std::string_view(default_orientation_) : orientation;
  if (!IsOrientation(chosen)) return false;
  const PageSize size = SizeFor(chosen, format);
  if (size.width_pt <= 0) return false;
  if (!StartPage(chosen, size)) return false;
  x_ = left_margin_;
  y_ = top_margin_;
  return true;
}

bool PdfWriter::StartPage(std::string_view orientation, const PageSize& size) {
  if (size.width_pt > kLargestPagePt || size.height_pt > kLargestPagePt) {
    return Fail("a page side above 14,400 points");
  }
  // The finished page goes to the file now; the new one takes its size before any drawing.
  if (page_count_ > 0) {
    doc_->FlushDrawing();
    cairo_show_page(doc_->cr);
  }
  cairo_pdf_surface_set_size(doc_->surface, size.width_pt, size.height_pt);
  if (!Check()) return false;
  // The first page's height is recorded once, for AppendOpenAction.
  if (!doc_->first_page_set) {
    doc_->first_page_set = true;
    doc_->first_page_height = size.height_pt;
  }
  current_orientation_ = IsLandscape(orientation) ? "L" : "P";
  current_size_ = size;
  ++page_count_;
  return true;
}

bool PdfWriter::SetFont(std::string_view family, std::string_view style, double size) {
  font_family_ = std::string(family);
  // Any "B" or "b" in the style means bold; other letters are ignored.
  bold_ = style.find_first_of("Bb") != std::string_view::npos;
  font_size_ = size;
  // Cleared before the usability check, so after a failure no font is chosen: TextWidth gives 0
  // and DrawCell draws no text.
  font_chosen_ = false;
  font_ = nullptr;
  if (!Usable()) return false;
  font_chosen_ = LoadFont();
  return font_chosen_;
}

bool PdfWriter::LoadFont() {
  // A lookup of a family and weight is kept even when it finds nothing (empty path), so fontconfig
  // is not asked again.
  auto known = font_files_.find({font_family_, bold_});
  if (known == font_files_.end()) {
    known = font_files_
                .emplace(std::make_pair(font_family_, bold_), ChooseFontFile(font_family_, bold_))
                .first;
  }
  const FontFile& file = known->second;
  if (file.path.empty()) return false;
  current_font_file_ = file;
  const auto key = std::make_pair(file.path, file.index);
  // operator[] inserts an empty entry for a new face; it is erased again below if cairo cannot
  // scale the face.
  auto& font = doc_->fonts[key];
  if (font == nullptr) {
    // A pattern naming only the file and face index, so cairo loads exactly the face that was
    // chosen.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file.path.c_str()));
    FcPatternAddInteger(pattern, FC_INDEX, file.index);
    auto loaded = std::make_unique<Font>();
    loaded->face = cairo_ft_font_face_create_for_pattern(pattern);
    FcPatternDestroy(pattern);
    cairo_matrix_t size, identity;
    cairo_matrix_init_scale(&size, 1000, 1000);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    loaded->measure = cairo_scaled_font_create(loaded->face, &size, &identity, options);
    cairo_font_options_destroy(options);
    if (cairo_scaled_font_status(loaded->measure) != CAIRO_STATUS_SUCCESS) {
      doc_->fonts.erase(key);
      return false;
    }
    font = std::move(loaded);
  }
  font_ = font.get();
  return true;
}

// Returns a reference to showable_, which the next call overwrites. Printable ASCII is passed over
// byte by byte and copied in runs. Each control character, character above U+FFFF, or byte that
// starts no valid sequence becomes one replacement: "a\tb" gives "a", the replacement, then "b".
const std::string& PdfWriter::Showable(std::string_view text) {
  showable_.clear();
  uint32_t code_point = 0;
  size_t plain_from = 0;
  for (size_t pos = 0; pos < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[pos]);
    if (byte >= 0x20 && byte < 0x7F) {
      ++pos;
      continue;
    }
    const size_t length = DecodeUtf8At(text, pos, code_point);
    // The font's codes are two bytes wide: nothing beyond U+FFFF; controls have no glyph.
    if (length == 0 || code_point < 0x20 || code_point == 0x7F || code_point > 0xFFFF) {
      showable_.append(text.substr(plain_from, pos - plain_from)).append(kReplacement);
      pos += length == 0 ? 1 : length;
      plain_from = pos;
    } else {
      pos += length;
    }
  }
  showable_.append(text.substr(plain_from));
  return showable_;
}

double PdfWriter::TextWidth(const std::string& showable) const {
  if (!font_chosen_ || showable.empty()) return 0;
  long long thousandths = 0;
  uint32_t code_point = 0;
  for (size_t pos = 0; pos < showable.size();) {
    const size_t length = DecodeUtf8At(showable, pos, code_point);
    thousandths += font_->Width(code_point);
    pos += length == 0 ? 1 : length;
  }
  // The width in thousandths, scaled to the font size in points and then to user units: 6000
  // thousandths at 10 pt give 60 pt, about 21.17 mm when the unit is mm.
  return static_cast<double>(thousandths) * font_size_ / 1000.0 / k_;
}

double PdfWriter::GetStringWidth(std::string_view text) {
  if (!Usable()) return 0;
  return TextWidth(Showable(text));
}

void PdfWriter::SetCreator(std::string_view text) {
  if (Usable()) {
    // The text goes through Showable before it reaches cairo's metadata.
    cairo_pdf_surface_set_metadata(doc_->surface, CAIRO_PDF_METADATA_CREATOR,
                                   Showable(text).c_str());
  }
}

void PdfWriter::SetSubject(std::string_view text) {
  if (Usable()) {
    cairo_pdf_surface_set_metadata(doc_->surface, CAIRO_PDF_METADATA_SUBJECT,
                                   Showable(text).c_str());
  }
}

void PdfWriter::SetTitle(std::string_view text) {
  if (Usable()) {
    cairo_pdf_surface_set_metadata(doc_->surface, CAIRO_PDF_METADATA_TITLE, Showable(text).c_str());
  }
}

// The setters below only store their values; they take effect at the next cell or page.
void PdfWriter::SetAutoPageBreak(bool on, double margin) {
  auto_break_ = on;
  break_margin_ = margin;
}

void PdfWriter::SetMargins(double left, double top, double right) {
  left_margin_ = left;
  top_margin_ = top;
  right_margin_ = right;
}

// Read only when saving, by AppendOpenAction.
void PdfWriter::SetDisplayMode(int zoom, std::string_view layout) {
  zoom_ = zoom;
  layout_ = std::string(layout);
}

void PdfWriter::SetTextColor(int r, int g, int b) { text_color_ = MakeRgb(r, g, b); }
void PdfWriter::SetFillColor(int r, int g, int b) { fill_color_ = MakeRgb(r, g, b); }
void PdfWriter::SetDrawColor(int r, int g, int b) { draw_color_ = MakeRgb(r, g, b); }
void PdfWriter::SetLineWidth(double width) { line_width_ = width; }

void PdfWriter::SetXY(double x, double y) {
  x_ = x;
  y_ = y;
}

void PdfWriter::UseColor(const Rgb& color) {
  cairo_set_source_rgb(doc_->cr, Channel(color.r), Channel(color.g), Channel(color.b));
}

void PdfWriter::UseStroke() {
  UseColor(draw_color_);
  // The line width is kept in user units and converted to points here.
  cairo_set_line_width(doc_->cr, line_width_ * k_);
}

// A border of 1 frames the cell at once; a negative border is a bit set of sides (1 left, 2 top, 4
// right, 8 bottom) whose lines are batched: -5 gives the left and right sides. The text is batched
// too, and is drawn over any fill at the next flush.
void PdfWriter::DrawCell(double width, double height, int border, std::string_view align, bool fill,
                         const std::string& showable) {
  cairo_t* cr = doc_->cr;
  const auto pt = [&](double length) { return length * k_; };
  if (fill || border == 1) {
    // A filled or framed cell lies over what was drawn before it, and its text over it.
    doc_->FlushDrawing();
    cairo_rectangle(cr, pt(x_), pt(y_), pt(width), pt(height));
    if (fill) {
      UseColor(fill_color_);
      if (border == 1) {
        cairo_fill_preserve(cr);
      } else {
        cairo_fill(cr);
      }
    }
    if (border == 1) {
      UseStroke();
      cairo_stroke(cr);
    }
  }
  if (border < 0) {
    const int sides = -border;
    const double left = pt(x_), top = pt(y_), right = pt(x_ + width), bottom = pt(y_ + height);
    Document::LineBatch& lines = doc_->LinesOf(draw_color_, line_width_ * k_);
    const auto line = [&](double x1, double y1, double x2, double y2) {
      lines.Add(x1, y1, x2, y2);
    };
    if (sides & 1) line(left, top, left, bottom);
    if (sides & 2) line(left, top, right, top);
    if (sides & 4) line(right, top, right, bottom);
    if (sides & 8) line(left, bottom, right, bottom);
  }
  if (showable.empty() || !font_chosen_) return;
  double dx = cell_margin_;
  // "R" keeps the cell margin on the right; "C" centres over the whole width and ignores the
  // margin; anything else starts one cell margin in from the left.
  if (align == "R") {
    dx = width - cell_margin_ - TextWidth(showable);
  } else if (align == "C") {
    dx = (width - TextWidth(showable)) / 2;
  }
  // The baseline lies 0.3 font sizes below the cell's middle: a 5 mm cell with 10 pt text puts it
  // 2.5 + 3 / 2.835 ≈ 3.56 mm below y_.
  const double baseline = y_ + 0.5 * height + kBaselineBelowMiddle * font_size_ / k_;
  cairo_scaled_font_t* font = font_->At(font_size_);
  Document::TextBatch& batch = doc_->TextOf(font, text_color_);
  // Each character one glyph and one cluster, placed by its advance, as the library places them.
  const double y = pt(baseline);
  const double per_thousandth = font_size_ / 1000.0;
  double pen = pt(x_ + dx);
  uint32_t code_point = 0;
  for (size_t pos = 0; pos < showable.size();) {
    // Showable has already replaced every sequence DecodeUtf8At rejects, so length is never 0
    // here.
    const size_t length = DecodeUtf8At(showable, pos, code_point);
    const Font::Glyph& glyph = font_->GlyphOf(code_point);
    batch.glyphs.push_back({glyph.index, pen, y});
    batch.clusters.push_back({static_cast<int>(length), 1});
    // An advance in thousandths, times the size divided by 1000, is a distance in points, like
    // pen.
    pen += glyph.advance * per_thousandth;
    pos += length;
  }
  // Appended in the same order as its glyphs and clusters, so the cluster byte counts walk this
  // string.
  batch.utf8 += showable;
}

void PdfWriter::Cell(double width, double height, std::string_view text, int border, int ln,
                     std::string_view align, bool fill, int /*link*/) {
  // Nothing is drawn before the first page.
  if (!Usable() || page_count_ == 0) return;
  // When the cell would reach past the page height minus the break margin, a new page of the same
  // orientation and size begins; x is kept and y returns to the top margin.
  if (auto_break_ && y_ + height > current_size_.height_pt / k_ - break_margin_) {
    const double x = x_;
    if (!StartPage(current_orientation_, current_size_)) return;
    y_ = top_margin_;
    x_ = x;
  }
  // A width of 0 reaches to the right margin.
  if (width == 0) width = current_size_.width_pt / k_ - right_margin_ - x_;
  DrawCell(width, height, border, align, fill, Showable(text));
  last_height_ = height;
  // ln 0 or below moves right, 1 moves to the start of the next line, and a larger ln moves down
  // while keeping x where the cell began.
  if (ln > 0) {
    y_ += height;
    if (ln == 1) x_ = left_margin_;
  } else {
    x_ += width;
  }
}

// Returns what did not fit, or "" when everything did. A cut cell shows the longest leading part
// that fits together with the suffix.
std::string PdfWriter::FitCell(double width, double height, std::string_view text, int border,
                               int ln, std::string_view align, bool fill, int link,
                               std::string_view suffix) {
  if (!Usable()) return std::string(text);
  if (text.empty()) {
    Cell(width, height, text, border, ln, align, fill, link);
    return "";
  }
  const double inner = width - 2 * cell_margin_;
  if (TextWidth(Showable(text)) <= inner) {
    Cell(width, height, text, border, ln, align, fill, link);
    return "";
  }
  // The longest leading part that fits with the suffix; widths grow with the length.
  const std::vector<size_t> starts = CharacterStarts(text);
  // high starts at the character count minus one, because the whole text did not fit. low = 0
  // always remains as the result, even when the suffix alone is too wide.
  size_t low = 0, high = starts.size() - 2;  // character counts; all of them did not fit
  std::string candidate;
  const auto fits = [&](size_t count) {
    candidate.assign(text.substr(0, starts[count])).append(suffix);
    return TextWidth(Showable(candidate)) <= inner;
  };
  while (low < high) {
    // The upper middle makes each step move, even when high is low + 1. For 10 characters of which
    // 6 fit: 5 fits (low 5), 7 fails (high 6), 6 fits (low 6), and characters 7 to 10 are
    // returned.
    const size_t middle = (low + high + 1) / 2;
    if (fits(middle)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  candidate.assign(text.substr(0, starts[low])).append(suffix);
  Cell(width, height, candidate, border, ln, align, fill, link);
  return std::string(text.substr(starts[low]));
}

void PdfWriter::Ln(double height) {
  x_ = left_margin_;
  // A negative height steps down by the last cell's height.
  y_ += height < 0 ? last_height_ : height;
}

// After cairo has finished the file, appends an incremental update: the catalogue object again,
// under the same number, with /PageLayout and /OpenAction added; an xref section with that one
// entry; and a trailer whose /Prev points at cairo's table. With no zoom and no known layout
// nothing is appended, and that counts as success.
bool PdfWriter::AppendOpenAction() {
  std::string_view layout = layout_;
  if (layout.starts_with("/")) layout.remove_prefix(1);
  const bool known_layout = layout == "SinglePage" || layout == "OneColumn" ||
                            layout == "TwoColumnLeft" || layout == "TwoColumnRight";
  if (zoom_ == 0 && !known_layout) return true;
  // The finished file: its trailer names the catalogue, the cross-reference table finds it and
  // the page tree, whose first kid is the first page.
  std::FILE* file = std::fopen(doc_->file.NameForLibraries().c_str(), "rb");
  if (file == nullptr) return false;
  const long long size = doc_->written;
  // Only the last 1024 bytes are read to find the trailer's values.
  const std::string end = ReadAt(file, std::max(0LL, size - 1024), 1024);
  const long long xref = NumberAfter(end, "startxref");
  const long long root = NumberAfter(end, "/Root");
  const long long objects = NumberAfter(end, "/Size");
  const long long info = NumberAfter(end, "/Info");
  const auto object_text = [&](long long number) -> std::string {
    const std::string head = ReadAt(file, xref, 64);
    // The table is read as a single subsection starting at object 0: entry n lies n × 20 bytes
    // after the line that follows "xref" and its subsection header.
    const size_t first_entry = head.find('\n', head.find('\n') + 1);
    if (number < 0 || first_entry == std::string::npos) return {};
    const std::string entry =
        ReadAt(file, xref + static_cast<long long>(first_entry) + 1 + number * 20, 20);
    long long offset = -1;
    std::from_chars(entry.data(), entry.data() + entry.size(), offset);
    // The first ten digits of the entry are the object's byte offset; 0 or no number means it was
    // not found.
    if (offset <= 0) return {};
    std::string text = ReadAt(file, offset, 512);
    // A page tree of many pages goes on beyond the bytes read: only its start is needed.
    const size_t close = text.find("endobj");
    return close == std::string::npos ? text : text.substr(0, close);
  };
  const std::string catalog = object_text(root);
  // A catalogue that fills all 512 bytes read may be cut off, so it is refused.
  const bool catalog_whole = catalog.size() < 512;
  const long long pages = NumberAfter(catalog, "/Pages");
  const std::string page_tree = object_text(pages);
  const size_t kids = page_tree.find("/Kids");
  // The first kid's object number is looked for within 32 bytes of "/Kids".
  const long long first_page =
      kids == std::string::npos ? -1 : NumberAfter(page_tree.substr(kids, 32), "/Kids [");
  std::fclose(file);
  const size_t dictionary_end = catalog.rfind(">>");
  const size_t dictionary_start = catalog.find("<<");
  // Any missing piece makes the whole action fail, and Save then fails too; the catalogue's number
  // must be below /Size.
  if (xref <= 0 || !catalog_whole || objects <= root || first_page <= 0 ||
      dictionary_end == std::string::npos || dictionary_start == std::string::npos) {
    return false;
  }

  std::string entries;
  if (known_layout) entries += "   /PageLayout /" + std::string(layout) + "\n";
  const std::string page_ref = std::to_string(first_page) + " 0 R";
  char number[64];
  // A negative zoom fits the page; a positive zoom opens at the top-left corner, at the first
  // page's height because y counts up from the bottom, with 150 written as 1.50.
  if (zoom_ < 0) {
    entries += "   /OpenAction [" + page_ref + " /Fit]\n";
  } else if (zoom_ > 0) {
    std::snprintf(number, sizeof number, " /XYZ 0 %.2f %.2f]\n", doc_->first_page_height,
                  zoom_ / 100.0);
    entries += "   /OpenAction [" + page_ref + number;
  }
  // The update starts where cairo's output ended.
  const long long offset = size;
  // The catalogue dictionary is copied without its closing ">>"; the new entries follow, and then
  // it is closed again.
  std::string update = std::to_string(root) + " 0 obj\n" +
                       catalog.substr(dictionary_start, dictionary_end - dictionary_start) +
                       entries + ">>\nendobj\n";
  const long long new_xref = offset + static_cast<long long>(update.size());
  // One 20-byte table entry: a 10-digit offset, generation 00000, "n", a blank and a line feed.
  std::snprintf(number, sizeof number, "%010lld 00000 n \n", offset);
  update += "xref\n" + std::to_string(root) + " 1\n" + number;
  // /Size stays as before, since the update adds no new object numbers.
  update += "trailer\n<< /Size " + std::to_string(objects) + "\n   /Root " + std::to_string(root) +
            " 0 R\n";
  if (info > 0) update += "   /Info " + std::to_string(info) + " 0 R\n";
  // /Prev chains to cairo's table, so readers still find every other object.
  update += "   /Prev " + std::to_string(xref) + "\n>>\nstartxref\n" + std::to_string(new_xref) +
            "\n%%EOF\n";
  return doc_->file.Write(update);
}

bool PdfWriter::Save() {
  if (!Usable()) return false;
  // A document that only measures has nothing to save; a document with no pages gets one blank
  // page.
  if (!doc_->file.IsOpen()) return Fail("a document that only measures is not saved");
  if (page_count_ == 0 && !AddPage("", "")) return false;
  doc_->FlushDrawing();
  // Finishing the surface makes cairo write the rest of the file through Document::Write; Flush
  // then hands the remaining bytes to the file before the update is appended and the file
  // committed.
  cairo_surface_finish(doc_->surface);
  const cairo_status_t status = cairo_surface_status(doc_->surface);
  bool saved = status == CAIRO_STATUS_SUCCESS && doc_->Flush() && Check();
  if (saved && !AppendOpenAction()) saved = Fail("the file could not be completed");
  if (saved && !doc_->file.Commit()) saved = Fail("the file could not be written");
  if (!saved) {
    // A failed cairo status skips Check through short-circuiting, so its error is recorded here
    // unless an earlier error was already kept.
    if (status != CAIRO_STATUS_SUCCESS)
      Fail(std::string("cairo: ") + cairo_status_to_string(status));
    doc_->file.Abandon();
  }
  broken_ = true;  // the document is complete: it takes no more operations
  return saved;
}

}  // namespace kalvento::pdf
