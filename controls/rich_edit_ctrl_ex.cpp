/*
 * Turns chat messages into runs of coloured text and animated faces, and writes the content back
 * as text. AppendText cuts a message with CutPieces, looks each piece up in faces_ and passes it
 * to InsertFace or to the base control. InsertFace gets its picture from LoadFace, which keeps
 * loaded animations in loaded_ by file name. LoadFaces has to run before codes are recognised,
 * since with an empty table each code stays plain text.
 */
#include "controls/rich_edit_ctrl_ex.h"

#include "controls/face_config.h"
#include "platform/gfx/font.h"

namespace controls {

namespace {
// 9 points at 96 pixels per inch.
constexpr int kFontHeight = -12;
// What a chat view keeps of the past lines, in characters (the text limit of the
// system's rich edit).
constexpr size_t kMaxViewLength = 32767;
}  // namespace

CRichEditCtrlEx::CRichEditCtrlEx() {
  SetDefaultFormat(platform::Font::Create("微软雅黑", kFontHeight), 0);
  // opener_ is read at click time, so SetLinkOpener may come after construction; until then a
  // click does nothing here.
  onLinkClicked = [this](const std::string& link) {
    if (opener_)
      opener_(link);
  };
}

CRichEditCtrlEx::~CRichEditCtrlEx() = default;

bool CRichEditCtrlEx::Create(platform::Window* owner, int id, bool readOnly, bool autoVScroll) {
  Style style;
  style.readOnly = readOnly;
  style.autoVScroll = autoVScroll;
  if (!CreateRichText(owner, {0, 0, 200, 200}, id, style))
    return false;
  SetMaxLength(kMaxViewLength);
  ResetParaFormat();
  return true;
}

void CRichEditCtrlEx::SetFaceFolder(const std::string& faceFolder, platform::ColorRef background) {
  // Faces inserted from now on are read from the new folder (a skin switch changes it).
  if (faceFolder != faceFolder_)
    loaded_.clear();
  faceFolder_ = faceFolder;
  SetBackgroundColor(background);
}

void CRichEditCtrlEx::LoadFaces(const std::string& faceFolder, platform::ColorRef background) {
  SetFaceFolder(faceFolder, background);
  faces_.clear();
  // SetFaceFolder keeps the cache when the folder is unchanged, so it is cleared here to make a
  // reload read the picture files again.
  loaded_.clear();
  const std::string ini = faceFolder + "config.ini";
  for (const char* section : {"config", "channel"})
    for (const FaceLine& line : ReadFaceLines(ini, section))
      faces_[line.code] = line.file;
}

void CRichEditCtrlEx::SetLineHeight(int pixels) {
  SetParagraphFormat({kIndent, pixels});
}

void CRichEditCtrlEx::ResetParaFormat() {
  SetLineHeight(kTextLineHeight);
}

// No character is dropped: "hi[:3]x" gives "hi", "[:3]" and "x", and an unclosed "a[b" gives "a"
// and "[b".
std::vector<std::string> CRichEditCtrlEx::CutPieces(std::string_view text) {
  std::vector<std::string> pieces;
  std::string current;
  for (char c : text) {
    if (c == '[') {
      if (!current.empty())
        pieces.push_back(current);
      current = "[";
    } else if (c == ']') {
      current += c;
      pieces.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty())
    pieces.push_back(current);
  return pieces;
}

// A failed load is cached as null as well, so a bad file is not tried again until loaded_ is
// cleared.
std::shared_ptr<platform::InlinePicture> CRichEditCtrlEx::LoadFace(const std::string& file) {
  auto it = loaded_.find(file);
  if (it == loaded_.end())
    it = loaded_.emplace(file, LoadSharedFace(faceFolder_ + file, {kFaceSide, kFaceSide})).first;
  if (!it->second)
    return nullptr;
  return std::make_shared<platform::GifPicture>(it->second);
}

// An unknown code returns before anything changes; a failed picture returns false with the line
// height already raised.
bool CRichEditCtrlEx::InsertFace(const std::string& code) {
  auto it = faces_.find(code);
  if (it == faces_.end())
    return false;
  SetSel(long(Length()), long(Length()));
  SetLineHeight(kFaceLineHeight);
  auto picture = LoadFace(it->second);
  if (!picture) {
    ScrollToBottom();
    return false;
  }
  AppendPicture(std::move(picture), FaceNumberOf(it->second), true);
  return true;
}

void CRichEditCtrlEx::AppendText(std::string_view text, platform::ColorRef color) {
  SetSel(long(Length()), long(Length()));
  // Starts from the text height, so that a face in the previous message does not make this one
  // taller.
  ResetParaFormat();
  bool faced = false;
  for (const std::string& piece : CutPieces(text)) {
    if (faces_.count(piece)) {
      if (!faced)
        SetLineHeight(kFaceLineHeight);
      faced = true;
      InsertFace(piece);
      continue;
    }
    RichTextControl::AppendText(piece, color);
  }
  // An input gets a space after the text, an auto-scrolling view a line break, and any other
  // read-only view nothing.
  if (!IsReadOnly())
    RichTextControl::AppendText(" ", color);
  else if (GetStyle().autoVScroll)
    RichTextControl::AppendText("\n", color);
}

std::string CRichEditCtrlEx::GetTextWithFaces() const {
  std::string text;
  for (const Piece& piece : Pieces())
    text += piece.picture ? "[:" + std::to_string(piece.userValue) + "]" : piece.text;
  return text;
}

void CRichEditCtrlEx::Clear() {
  RichTextControl::Clear();
  ResetParaFormat();
}

void CRichEditCtrlEx::SetTextColour(platform::ColorRef color) {
  SetDefaultFormat(DefaultFont(), color);
}

void CRichEditCtrlEx::PlaceAtBottom(const platform::Rect& rect) {
  Move(rect);
  ScrollToBottom();
}

void CRichEditCtrlEx::OnSetFocus(platform::WindowHandle previous) {
  SetSel(-1, 0);
  RichTextControl::OnSetFocus(previous);
}

}  // namespace controls
