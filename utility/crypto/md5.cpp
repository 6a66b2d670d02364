/*
 * Computes MD5 digests with libcrypto while the running state stays in the caller's MD5Context. An
 * update copies that state into an MD5_CTX on the stack, runs the library on it and copies the
 * result back. MD5Init must come first, then the updates, then MD5Final; the two text functions
 * run that whole sequence themselves.
 */
#include "utility/crypto/md5.h"

#include <cstring>

#include "utility/crypto/crypto_libraries.h"
#include "utility/text/text_format.h"

namespace {

// The context keeps its own documented layout; each call lends it to libcrypto's MD5, whose
// context holds the same fields (state words, bit count, pending block).
MD5_CTX Lend(const MD5Context& context) {
  MD5_CTX ctx;
  ctx.A = context.state[0];
  ctx.B = context.state[1];
  ctx.C = context.state[2];
  ctx.D = context.state[3];
  ctx.Nl = context.countLow;
  ctx.Nh = context.countHigh;
  std::memcpy(ctx.data, context.buffer, sizeof context.buffer);
  // The number of bytes waiting in the block, taken from the bit count: after 70 bytes, 560 >> 3 =
  // 70 and 70 & 0x3f = 6.
  ctx.num = (context.countLow >> 3) & 0x3f;
  return ctx;
}

void TakeBack(const MD5_CTX& ctx, MD5Context* context) {
  context->state[0] = ctx.A;
  context->state[1] = ctx.B;
  context->state[2] = ctx.C;
  context->state[3] = ctx.D;
  context->countLow = ctx.Nl;
  context->countHigh = ctx.Nh;
  std::memcpy(context->buffer, ctx.data, sizeof context->buffer);
}

}  // namespace

void MD5Init(MD5Context* context) {
  MD5_CTX ctx;
  crypto_libraries::GetLibCrypto().md5Init(&ctx);
  std::memset(ctx.data, 0, sizeof ctx.data);
  TakeBack(ctx, context);
}

void MD5Update(MD5Context* context, const void* data, size_t length) {
  MD5_CTX ctx = Lend(*context);
  crypto_libraries::GetLibCrypto().md5Update(&ctx, data, length);
  TakeBack(ctx, context);
}

void MD5Final(uint8_t digest[16], MD5Context* context) {
  MD5_CTX ctx = Lend(*context);
  crypto_libraries::GetLibCrypto().md5Final(digest, &ctx);
  // The library finished a copy, so the rest of the caller's context is unchanged; MD5Init must
  // run before it is used again.
  context->state[0] = 0;
}

void HexEncode(const void* data, size_t count, char* output) {
  // The output-first argument order selects a different overload, not this function again.
  HexEncode(output, data, count);
}

bool MD5String(char* buffer, size_t size) {
  if (buffer == nullptr || size < 33)
    return false;
  MD5Context context;
  MD5Init(&context);
  MD5Update(&context, buffer, strnlen(buffer, size));
  uint8_t digest[16];
  MD5Final(digest, &context);
  HexEncode(digest, 16, buffer);
  buffer[32] = '\0';
  return true;
}

std::string MD5HexString(std::string_view bytes) {
  MD5Context context;
  MD5Init(&context);
  MD5Update(&context, bytes.data(), bytes.size());
  uint8_t digest[16];
  MD5Final(digest, &context);
  std::string text(32, '\0');
  HexEncode(digest, 16, text.data());
  return text;
}
