#include <windows.h>

#include "platform/win32/runtime/runtime_internal.h"

namespace {

void* HeapAllocate(size_t size) {
    return HeapAlloc(GetProcessHeap(), 0, size);
}

void HeapRelease(void* block) {
    HeapFree(GetProcessHeap(), 0, block);
}

}  // namespace

namespace rt {

// Texts live on the process heap.
TextStore ProcessHeapStore() {
    return {HeapAllocate, HeapRelease};
}

}  // namespace rt
