#include "updater/skin_image.h"

#include <png.h>
#include <tinyxml.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/files.h"
#include "utility/text/xml_shape.h"

namespace {

// No skin picture comes near this; a damaged header that claims more is refused before
// anything is allocated.
constexpr png_uint_32 kMaxSide = 8192;

void PngError(png_structp png, png_const_charp) {
  longjmp(png_jmpbuf(png), 1);
}
void PngWarning(png_structp, png_const_charp) {}

// Decodes the whole file into rows of A, R, G, B bytes; false when it is not 8-bit RGBA.
// libpng leaves by longjmp on a damaged file: nothing of this frame that it could skip owns
// anything, and the rows go straight into the caller's buffer.
bool DecodeArgb(FILE* file, png_uint_32* width, png_uint_32* height,
                std::vector<png_byte>* pixels) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (!png)
    return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB_ALPHA ||
      png_get_bit_depth(png, info) != 8) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_swap_alpha(png);  // RGBA -> ARGB
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t stride = size_t(*width) * 4;
  if (png_get_rowbytes(png, info) != stride) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  pixels->assign(stride * *height, 0);
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < *height; ++y)
      png_read_row(png, pixels->data() + stride * y, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

int IntAttribute(const TiXmlElement& e, const char* name) {
  int value = 0;
  return e.QueryIntAttribute(name, &value) == TIXML_SUCCESS ? value : 0;
}

std::string TextAttribute(const TiXmlElement& e, const char* name) {
  const char* value = e.Attribute(name);
  return value ? value : "";
}

// The sprite's rectangle lies within its picture; the sums are made in 64 bits.
bool InsidePicture(const SkinSprite& sprite) {
  if (sprite.x < 0 || sprite.y < 0 || sprite.width < 0 || sprite.height < 0)
    return false;
  return int64_t(sprite.x) + sprite.width <= sprite.bitmap->Width() &&
         int64_t(sprite.y) + sprite.height <= sprite.bitmap->Height();
}

// The file-name part after the last '\', or failing that the last '/'.
std::string FileNamePart(const std::string& path) {
  size_t cut = path.find_last_of('\\');
  if (cut == std::string::npos)
    cut = path.find_last_of('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The folder of a path with its separator.
std::string FolderPart(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

}  // namespace

bool CDIBitmap::Create(int width, int height) {
  if (width <= 0 || height <= 0)
    return false;
  surface_ = platform::Surface(width, height);
  return !surface_.IsEmpty();
}

CImageManager& CImageManager::GetInstance() {
  static CImageManager instance;
  return instance;
}

std::unique_ptr<CDIBitmap> CImageManager::LoadPng(const std::string& path) {
  FILE* file = platform::OpenFile(path, "rb");
  if (!file)
    return nullptr;
  png_uint_32 width = 0, height = 0;
  std::vector<png_byte> argb;
  const bool decoded = DecodeArgb(file, &width, &height, &argb);
  std::fclose(file);
  if (!decoded)
    return nullptr;
  auto bitmap = std::make_unique<CDIBitmap>();
  if (!bitmap->Create(int(width), int(height)))
    return nullptr;
  for (png_uint_32 y = 0; y < height; ++y) {
    const png_byte* in = argb.data() + size_t(y) * width * 4;
    uint32_t* out = bitmap->Surface().Row(int(y));
    for (png_uint_32 x = 0; x < width; ++x, in += 4) {
      // Premultiplied by a shift, not a division by 255: opaque 255 is stored as 254.
      const uint32_t a = in[0];
      out[x] = a << 24 | ((in[1] * a) >> 8) << 16 | ((in[2] * a) >> 8) << 8 | ((in[3] * a) >> 8);
    }
  }
  return bitmap;
}

bool CImageManager::LoadSkinXml(const std::string& path) {
  std::string xml;
  if (!platform::ReadWholeFile(path, &xml))
    return false;
  return ParseSkinXml(xml, path);
}

bool CImageManager::ParseSkinXml(const std::string& xml, const std::string& xmlPath) {
  // A package may write the skin: a nesting that would run the parser's recursion off the
  // stack (and end the updater at every start) is refused before it parses, and so is a
  // zero byte, which a UTF-8 lead byte would take the parser past. A few blanks after the
  // text keep a lead byte at its very end from taking the parser past it.
  const Utility::XmlShape shape = Utility::MeasureXml(xml, Utility::XmlEncoding::kDetect);
  if (shape.zeroByte || shape.depth > Utility::kMaxXmlDepth)
    return false;
  TiXmlDocument doc;
  doc.Parse((xml + "   ").c_str());
  if (doc.Error())
    return false;
  const TiXmlElement* root = doc.RootElement();
  if (!root)
    return false;
  std::string imageFile = TextAttribute(*root, "Imagefile");
  const std::string group = TextAttribute(*root, "Name");
  if (IntAttribute(*root, "RelativePath") != 0)
    imageFile = FolderPart(xmlPath) + FileNamePart(imageFile);
  imageFile = platform::BackslashesToSlashes(imageFile);
  auto picture = pictures_.find(imageFile);
  if (picture == pictures_.end()) {
    std::unique_ptr<CDIBitmap> loaded = LoadPng(imageFile);
    if (!loaded)
      return false;
    picture = pictures_.emplace(imageFile, std::move(loaded)).first;
  }
  for (const TiXmlElement* child = root->FirstChildElement(); child;
       child = child->NextSiblingElement()) {
    auto sprite = std::make_unique<SkinSprite>();
    sprite->name = group + "." + TextAttribute(*child, "Name");
    sprite->x = IntAttribute(*child, "XPos");
    sprite->y = IntAttribute(*child, "YPos");
    sprite->width = IntAttribute(*child, "Width");
    sprite->height = IntAttribute(*child, "Height");
    sprite->bitmap = picture->second.get();
    // A package may write the file: a rectangle reaching outside its picture is refused,
    // so that no drawing of it sums past the range of an int.
    if (!InsidePicture(*sprite))
      continue;
    sprites_.emplace(sprite->name, std::move(sprite));  // the first definition stays
  }
  return true;
}

SkinSprite* CImageManager::GetSprite(const std::string& fullName) {
  auto it = sprites_.find(fullName);
  return it == sprites_.end() ? nullptr : it->second.get();
}

void CImageManager::Clear() {
  sprites_.clear();
  pictures_.clear();
}
