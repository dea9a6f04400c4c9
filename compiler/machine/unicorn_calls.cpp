// The Unicorn library's calls. Linked in (MORVEK_UNICORN_STATIC, the
// library's archive) they are there from the start; else the shared library
// is opened when the first machine is loaded, not when a program starts: its
// relocations alone cost every start of the command line assembler some
// 10 ms, run or no run.
#include <dlfcn.h>

#include "engine.h"

static_assert(kEmulatorNoMemory == UC_ERR_NOMEM, "the stop says out of memory for the emulator's own code");

UnicornCalls gUnicorn;

// Every call: UnicornCalls' member and the library's function.
#define MORVEK_UNICORN_CALLS(X) \
  X(Open, uc_open) \
  X(Close, uc_close) \
  X(MapMemory, uc_mem_map_ptr) \
  X(MapMmio, uc_mmio_map) \
  X(AddHook, uc_hook_add) \
  X(DeleteHook, uc_hook_del) \
  X(Start, uc_emu_start) \
  X(Stop, uc_emu_stop) \
  X(ReadRegister, uc_reg_read) \
  X(WriteRegister, uc_reg_write) \
  X(AllocContext, uc_context_alloc) \
  X(SaveContext, uc_context_save) \
  X(RestoreContext, uc_context_restore) \
  X(FreeContext, uc_context_free) \
  X(ContextSize, uc_context_size) \
  X(Control, uc_ctl)

#if defined(MORVEK_UNICORN_STATIC)

bool OpenUnicorn() {
#define MORVEK_TAKE_CALL(member, function) gUnicorn.member = &function;
  MORVEK_UNICORN_CALLS(MORVEK_TAKE_CALL)
#undef MORVEK_TAKE_CALL
  return true;
}

#else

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
#define MORVEK_RESOLVE_CALL(member, function) &&Resolve(library, #function, &gUnicorn.member)
  const bool found = library != nullptr MORVEK_UNICORN_CALLS(MORVEK_RESOLVE_CALL);
#undef MORVEK_RESOLVE_CALL
  opened = found ? 1 : -1;
  return found;
}

#endif
