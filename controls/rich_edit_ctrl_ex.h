// The chat text: chat and loudspeaker views append coloured messages in which face codes
// ("[:3]") become animated face pictures, and chat inputs take typed text with faces.
// Web links in the text are underlined and open in the browser when clicked, through the
// link opener the owner gives (only http and https links are ever handed to it).
//
// The faces come from a face folder whose config.ini maps codes to picture files (sections
// [config] and [channel], merged; a later code replaces an earlier one). A code that is not
// in the table, or whose picture cannot be loaded, shows as nothing of a face: unknown codes
// stay text, faces that fail to load are left out.
//
// User-interface thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/gif_animation.h"
#include "platform/ui/rich_text.h"

namespace controls {

class CRichEditCtrlEx : public platform::RichTextControl {
 public:
  // Paragraph formats in pixels: a 50-twip start indent, lines exactly 250 twips high for
  // text and 350 twips once a message holds a face.
  static constexpr int kIndent = 3;
  static constexpr int kTextLineHeight = 17;
  static constexpr int kFaceLineHeight = 23;
  // A face bigger than this on either side is shown scaled down to fit.
  static constexpr int kFaceSide = 60;

  CRichEditCtrlEx();
  ~CRichEditCtrlEx() override;

  // Creates the control in `owner` at (0, 0, 200, 200): a read-only view (with automatic
  // vertical scrolling when asked) or an input.
  bool Create(platform::Window* owner, int id, bool readOnly, bool autoVScroll = true);

  // Stores the face folder (ending in a separator) and the background, and reads the face
  // table from the folder's config.ini.
  void LoadFaces(const std::string& faceFolder, platform::ColorRef background);
  // Stores both without reading the table.
  void SetFaceFolder(const std::string& faceFolder, platform::ColorRef background);
  const std::map<std::string, std::string>& FaceTable() const { return faces_; }

  void AppendText(std::string_view text, platform::ColorRef color);
  void AddMsg(std::string text, platform::ColorRef color) { AppendText(text, color); }
  // Inserts the face of `code` at the end when the table has it; false otherwise.
  bool InsertFace(const std::string& code);
  // The text with every face written back as "[:n]", n the number its file starts with.
  std::string GetTextWithFaces() const;
  void Clear();
  void ResetParaFormat();
  void SetTextColour(platform::ColorRef color);
  void PlaceAtBottom(const platform::Rect& rect);

  // Receives a clicked link's text (GBK); the lobby gives its one link opener.
  using LinkOpener = std::function<bool(const std::string& gbkLink)>;
  void SetLinkOpener(LinkOpener opener) { opener_ = std::move(opener); }

  // The pieces a message is cut into: a '[' ends the current piece and starts a new one, a
  // ']' ends the current piece after itself.
  static std::vector<std::string> CutPieces(std::string_view text);

 protected:
  void OnSetFocus(platform::WindowHandle previous) override;

 private:
  void SetLineHeight(int pixels);
  std::shared_ptr<platform::InlinePicture> LoadFace(const std::string& file);

  std::string faceFolder_;
  std::map<std::string, std::string> faces_;  // code -> file name
  std::map<std::string, std::shared_ptr<const platform::GifAnimation>> loaded_;
  LinkOpener opener_;
};

}  // namespace controls
