// The program's stored data, made from the files in app/data at build time.
#pragma once
#include <cstddef>

#include "platform/portable/program.h"

extern const ByteBlock kWindowDescriptions[];
extern const size_t kWindowDescriptionCount;
extern const StoredFile kStoredFiles[];
extern const size_t kStoredFileCount;
