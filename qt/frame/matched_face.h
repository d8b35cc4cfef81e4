// The caption's font found by fontconfig and read from its file, without the toolkit's font
// database: that lists every font on the system the first time it looks one up, which with a
// desktop's worth of fonts takes longer than the rest of the start together.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QRawFont>
#include <QStringList>
#include <future>
#include <iterator>
#include <optional>
#include <vector>

namespace countdown::frame {

// What a face is looked for: a font's families, weight and slant, a width in percent of the
// family's normal one and a size in pixels.
struct FaceRequest {
  QStringList families;
  int weight = QFont::Normal;
  QFont::Style style = QFont::StyleNormal;
  int stretch = 100;
  qreal pixelSize = 0;

  friend bool operator==(const FaceRequest&, const FaceRequest&) = default;
};
FaceRequest RequestFor(const QFont& font, int stretch, qreal pixelSize);

// The file of the face fontconfig chooses, and the part of its glyphs' own width they are drawn
// at: the family's narrower face where it has one, narrowed further where it is still wider than
// asked for.
struct FaceFile {
  QByteArray contents;  // mapped, for as long as the program runs
  qreal narrowing = 1;
  // The advances of kCountCharacters at the size asked for, in pixels, as their design has them
  // (before narrowing): what the toolkit measures where it hints glyphs lightly or not at all.
  // Empty where the face lacks one of them.
  std::vector<qreal> designAdvances;
};

// A count's characters: its digits and the minus sign.
inline constexpr char16_t kCountCharacters[] = u"0123456789-";
inline constexpr qsizetype kCountCharacterCount = std::size(kCountCharacters) - 1;

// The file for `request`; empty where fontconfig is not used, or where its face cannot be drawn
// from its file as it is (a bitmap font, a face it would embolden, slant or transform, one that
// is not the first in its file). Safe on any thread.
std::optional<FaceFile> MatchFile(const FaceRequest& request);

// Files matched on a thread of their own while the window is built, for the faces it will ask
// for first.
class FilesAhead {
 public:
  FilesAhead() = default;
  explicit FilesAhead(std::vector<FaceRequest> requests);

  // The file for `request`: the thread's where it was among its requests, otherwise matched now.
  std::optional<FaceFile> File(const FaceRequest& request);

 private:
  std::vector<FaceRequest> requests_;
  std::shared_future<std::vector<std::optional<FaceFile>>> files_;
};

// A face read from its file, and the part of its glyphs' own width they are drawn at.
struct MatchedFace {
  QRawFont font;
  qreal narrowing = 1;
};
std::optional<MatchedFace> LoadFace(const FaceFile& file, qreal pixelSize,
                                    QFont::HintingPreference hinting);

}  // namespace countdown::frame
