#include <windows.h>

#include "platform/portable/text.h"

// Texts live on the process heap.
void* TextStoreAllocate(size_t size) {
    return HeapAlloc(GetProcessHeap(), 0, size);
}

void TextStoreFree(void* block) {
    HeapFree(GetProcessHeap(), 0, block);
}
