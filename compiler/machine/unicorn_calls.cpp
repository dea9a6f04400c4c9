// The Unicorn library's calls. The library is opened when the first machine
// is loaded, not when a program starts: its relocations alone cost every
// start of the command line assembler some 10 ms, run or no run.
#include <dlfcn.h>

#include "engine.h"

static_assert(kEmulatorNoMemory == UC_ERR_NOMEM, "the stop says out of memory for the emulator's own code");

UnicornCalls gUnicorn;

namespace {

template <typename Call>
bool Resolve(void* library, const char* name, Call* call) {
  *call = reinterpret_cast<Call>(dlsym(library, name));
  return *call != nullptr;
}

}  // namespace

bool OpenUnicorn() {
  static int opened = 0;  // 1 opened, -1 failed
  if (opened != 0) return opened == 1;
  void* library = dlopen(MORVEK_UNICORN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  const bool found = library != nullptr && Resolve(library, "uc_open", &gUnicorn.Open) &&
                     Resolve(library, "uc_close", &gUnicorn.Close) &&
                     Resolve(library, "uc_mem_map_ptr", &gUnicorn.MapMemory) &&
                     Resolve(library, "uc_mmio_map", &gUnicorn.MapMmio) &&
                     Resolve(library, "uc_hook_add", &gUnicorn.AddHook) &&
                     Resolve(library, "uc_hook_del", &gUnicorn.DeleteHook) &&
                     Resolve(library, "uc_emu_start", &gUnicorn.Start) &&
                     Resolve(library, "uc_emu_stop", &gUnicorn.Stop) &&
                     Resolve(library, "uc_reg_read", &gUnicorn.ReadRegister) &&
                     Resolve(library, "uc_reg_write", &gUnicorn.WriteRegister) &&
                     Resolve(library, "uc_context_alloc", &gUnicorn.AllocContext) &&
                     Resolve(library, "uc_context_save", &gUnicorn.SaveContext) &&
                     Resolve(library, "uc_context_restore", &gUnicorn.RestoreContext) &&
                     Resolve(library, "uc_context_free", &gUnicorn.FreeContext) &&
                     Resolve(library, "uc_context_size", &gUnicorn.ContextSize) &&
                     Resolve(library, "uc_ctl", &gUnicorn.Control);
  opened = found ? 1 : -1;
  return found;
}
