// A library with thread_local data of its own, opened at run time: each thread's block of it
// is allocated (with malloc) at the thread's first touch, through __tls_get_addr.
#include <cstdint>

namespace {

// Sixteen bytes, as small as the blocks of the libraries that met the fault.
__attribute__((tls_model("global-dynamic"))) thread_local uint64_t block[2];

}  // namespace

// The calling thread's block, allocated now if it was not yet.
extern "C" __attribute__((visibility("default"))) void* TouchTlsBlock() {
  block[0] = 1;
  return block;
}
