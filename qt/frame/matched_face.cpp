#include "matched_face.h"

#include <algorithm>
#include <utility>

#ifdef COUNTDOWN_WITH_FONTCONFIG
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#endif

namespace countdown::frame {

#ifdef COUNTDOWN_WITH_FONTCONFIG
namespace {

// A font file's contents, mapped once and kept for as long as the program runs, as FreeType maps
// a file it opens itself: the pages are read when glyphs are drawn and shared with every other
// program using the font. Empty where the file cannot be read.
QByteArray Contents(const QByteArray& path) {
  static std::mutex lock;
  static std::map<QByteArray, QByteArray> mapped;
  const std::scoped_lock locked(lock);
  if (const auto found = mapped.find(path); found != mapped.end()) return found->second;
  const int file = open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return {};
  struct stat status {};
  void* data = MAP_FAILED;
  if (fstat(file, &status) == 0 && status.st_size > 0) {
    data = mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, file, 0);
  }
  close(file);
  if (data == MAP_FAILED) return {};
  const QByteArray contents = QByteArray::fromRawData(static_cast<const char*>(data),
                                                      static_cast<qsizetype>(status.st_size));
  mapped.emplace(path, contents);
  return contents;
}

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

int SlantOf(QFont::Style style) {
  switch (style) {
    case QFont::StyleItalic:
      return FC_SLANT_ITALIC;
    case QFont::StyleOblique:
      return FC_SLANT_OBLIQUE;
    case QFont::StyleNormal:
      break;
  }
  return FC_SLANT_ROMAN;
}

// A face's width in percent of its family's normal one; empty for a variable font's range.
std::optional<double> WidthOf(const FcPattern* match) {
  FcValue value;
  if (FcPatternGet(match, FC_WIDTH, 0, &value) != FcResultMatch) return 100.0;
  if (value.type == FcTypeInteger) return value.u.i;
  if (value.type == FcTypeDouble) return value.u.d;
  return {};
}

// The advances of the count's characters in `contents` at `pixelSize`, unhinted, scaled as the
// toolkit's FreeType engine scales them; empty where a character is missing.
std::vector<qreal> DesignAdvances(const QByteArray& contents, qreal pixelSize) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return {};
  std::vector<qreal> advances;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(contents.constData()),
                         static_cast<FT_Long>(contents.size()), 0, &face) == 0) {
    // The size in 64ths of a pixel, as the toolkit gives it to FreeType.
    if (FT_Set_Char_Size(face, 0, std::lround(pixelSize * 64), 0, 0) == 0) {
      for (const char16_t c : std::u16string_view(kCountCharacters)) {
        const FT_UInt glyph = FT_Get_Char_Index(face, c);
        FT_Fixed advance = 0;  // in 65536ths of a pixel
        if (glyph == 0 || FT_Get_Advance(face, glyph, FT_LOAD_NO_HINTING, &advance) != 0) {
          advances.clear();
          break;
        }
        // The toolkit keeps it in 64ths of a pixel.
        advances.push_back(static_cast<qreal>(advance >> 10) / 64);
      }
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return advances;
}

}  // namespace

std::optional<FaceFile> MatchFile(const FaceRequest& request) {
  const Pattern pattern(FcPatternCreate());
  if (!pattern) return {};
  for (const QString& family : request.families) {
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(name.constData()));
  }
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(request.weight));
  FcPatternAddInteger(pattern.get(), FC_SLANT, SlantOf(request.style));
  FcPatternAddInteger(pattern.get(), FC_WIDTH, request.stretch);
  FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, request.pixelSize);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  const Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match || result != FcResultMatch) return {};

  // Only a face drawn as its file has it.
  FcChar8* file = nullptr;
  int index = -1;
  FcBool scalable = FcFalse;
  FcBool embolden = FcFalse;
  FcMatrix* matrix = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch ||
      FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) != FcResultMatch || index != 0 ||
      FcPatternGetBool(match.get(), FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable ||
      (FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden) ||
      FcPatternGetMatrix(match.get(), FC_MATRIX, 0, &matrix) == FcResultMatch) {
    return {};
  }
  const std::optional<double> width = WidthOf(match.get());
  if (!width || *width <= 0) return {};
  FaceFile face{Contents(QByteArray(reinterpret_cast<const char*>(file))), 1, {}};
  if (face.contents.isEmpty()) return {};
  face.designAdvances = DesignAdvances(face.contents, request.pixelSize);
  // A face wider than asked for (the family's normal one, or a semi-condensed one) is narrowed
  // the rest of the way.
  if (*width > request.stretch) face.narrowing = request.stretch / *width;
  return face;
}
#else
std::optional<FaceFile> MatchFile(const FaceRequest&) { return {}; }
#endif

FaceRequest RequestFor(const QFont& font, int stretch, qreal pixelSize) {
  QStringList families = font.families();
  if (families.isEmpty()) families.append(font.family());
  return {families, font.weight(), font.style(), stretch, pixelSize};
}

FilesAhead::FilesAhead(std::vector<FaceRequest> requests)
    : requests_(std::move(requests)), files_(std::async(std::launch::async, [requests = requests_] {
        std::vector<std::optional<FaceFile>> files;
        for (const FaceRequest& request : requests) files.push_back(MatchFile(request));
        return files;
      })) {}

std::optional<FaceFile> FilesAhead::File(const FaceRequest& request) {
  const auto found = std::find(requests_.begin(), requests_.end(), request);
  if (found == requests_.end()) return MatchFile(request);
  return files_.get()[static_cast<size_t>(found - requests_.begin())];
}

std::optional<MatchedFace> LoadFace(const FaceFile& file, qreal pixelSize,
                                    QFont::HintingPreference hinting) {
  MatchedFace face{QRawFont(file.contents, pixelSize, hinting), file.narrowing};
  if (!face.font.isValid()) return {};
  return face;
}

}  // namespace countdown::frame
