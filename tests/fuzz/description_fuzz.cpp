// Any stored window description: the reader and the checks either accept it or say why not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WindowDescription d;
    std::string error;
    bool read = ReadDescription(reinterpret_cast<const char*>(data), size, d, error);
    if (!read && error.empty()) std::abort();
    if (read) {
        if (d.units.empty() || d.units[0].kind != "Window") std::abort();
        DescriptionContext context;
        context.knownKind = [](const std::string& kind) { return kind.size() > 2 && kind.compare(kind.size() - 2, 2, "Ex") == 0; };
        context.routineShape = [](const std::string& name) { return name.compare(0, 2, "On") == 0 ? 1 : 0; };
        context.pictureUsable = [](const std::string& name) { return !name.empty(); };
        if (!CheckDescription(d, context, error) && error.empty()) std::abort();
    }
    return 0;
}
