// A DLL whose detach code needs a lock that its caller can leave held, as
// the heap's or the C runtime's lock is held by a thread that is ended in
// the middle of an allocation. A process that runs detach code on its way
// out while the lock is held hangs there; one that ends without it does
// not.
#include <windows.h>

namespace {

SRWLOCK probeLock = SRWLOCK_INIT;

}  // namespace

// Takes the lock and keeps it: nothing gives it back.
extern "C" __declspec(dllexport) void holdDetachProbeLock() {
  ::AcquireSRWLockExclusive(&probeLock);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE /*module*/, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_DETACH) {
    ::AcquireSRWLockExclusive(&probeLock);
    ::ReleaseSRWLockExclusive(&probeLock);
  }
  return TRUE;
}
