// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pdf/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <memory>

// fontconfig has no frame pointers: its suppression needs whole stacks.
#define KALVENTO_LEAK_CHECK_FULL_STACKS 1
#include "platform/leak_check.h"
#include "util/strings.h"

namespace kalvento::pdf {
namespace {

// Tried in this order by ChooseFontFile after the asked family, each by exact family name, before
// any substitute fontconfig offers for "monospace".
constexpr std::array<std::string_view, 2> kMonospacedFallbacks = {"DejaVu Sans Mono",
                                                                  "Liberation Mono"};

// Lets std::unique_ptr release fontconfig patterns on every return path of Match.
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};

bool HasFamily(FcPattern* font, std::string_view family) {
  FcChar8* value = nullptr;
  // Walks every family value the font lists (index 0, 1, ... until fontconfig stops matching),
  // since a face can carry several family names; each is compared with ASCII case ignored.
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
    if (EqualsIgnoringAsciiCase(reinterpret_cast<const char*>(value), family)) return true;
  }
  return false;
}

// TrueType outlines only (no CFF-flavoured OpenType): the writer embeds CID TrueType subsets.
bool IsTrueType(FcPattern* font) {
  FcChar8* format = nullptr;
  return FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
         std::string_view(reinterpret_cast<const char*>(format)) == "TrueType";
}

// The best match fontconfig offers for the family; `exact_family` refuses its substitutes.
FontFile Match(std::string_view family, bool bold, bool exact_family, bool monospaced) {
  FontFile found;
  const std::string name(family);
  std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
  if (!pattern) return found;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  if (monospaced) FcPatternAddInteger(pattern.get(), FC_SPACING, FC_MONO);
  // Configured substitution, then default substitution, must both run before FcFontMatch; a failed
  // configured substitution gives an empty FontFile.
  if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return found;
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcPattern, PatternDeleter> font(FcFontMatch(nullptr, pattern.get(), &result));
  // A best match that is not TrueType is refused rather than used, leaving the path empty so the
  // caller moves on to its next fallback.
  if (!font || result != FcResultMatch || !IsTrueType(font.get())) return found;
  if (exact_family && !HasFamily(font.get(), family)) return found;
  int spacing = 0;
  // When monospacing is asked for, the matched font itself must declare mono spacing; a font
  // without a spacing value is refused too.
  if (monospaced && (FcPatternGetInteger(font.get(), FC_SPACING, 0, &spacing) != FcResultMatch ||
                     spacing != FC_MONO)) {
    return found;
  }
  FcChar8* file = nullptr;
  if (FcPatternGetString(font.get(), FC_FILE, 0, &file) != FcResultMatch) return found;
  FcChar8* matched_family = nullptr;
  if (FcPatternGetString(font.get(), FC_FAMILY, 0, &matched_family) == FcResultMatch) {
    found.family = reinterpret_cast<const char*>(matched_family);
  }
  int index = 0;
  // The index stays 0 when the font has no index value, which is the first face of the file.
  FcPatternGetInteger(font.get(), FC_INDEX, 0, &index);
  found.path = reinterpret_cast<const char*>(file);
  found.index = index;
  return found;
}

}  // namespace

FontFile FindFontFile(std::string_view family, bool bold) {
  // An empty family returns an empty FontFile without asking fontconfig.
  if (family.empty()) return {};
  return Match(family, bold, true, false);
}

FontFile ChooseFontFile(std::string_view family, bool bold) {
  FontFile font = FindFontFile(family, bold);
  // Each fallback is tried only while the result so far has no path: a missing family followed by
  // an installed DejaVu Sans Mono returns on the second pass, before Liberation Mono is looked up.
  for (std::string_view fallback : kMonospacedFallbacks) {
    if (!font.path.empty()) return font;
    font = FindFontFile(fallback, bold);
  }
  // The last resort accepts any family fontconfig maps "monospace" to, but still only a TrueType
  // one that declares mono spacing.
  if (font.path.empty()) font = Match("monospace", bold, false, true);
  return font;
}

}  // namespace kalvento::pdf
