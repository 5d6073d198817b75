/*
 * Parses a line-based text description of one window and its controls into a WindowDescription,
 * then checks it against what the program knows. ReadDescription cuts the text into lines and
 * SplitWords cuts each line into words. ReadLine, tracking progress in ReadState, enforces the
 * order: a header line, one window line, lines for the unit started most recently, then end. Every
 * line is read through a Parser, which writes its reason into a shared string that ReadDescription
 * prefixes with the line number. CheckDescription takes a finished description and tests what no
 * single line can show: unique unit numbers, parents that exist and lead back to the window
 * without a loop, and routines and pictures the context accepts.
 */
#include "platform/portable/description.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>

#include "platform/portable/runtime.h"

namespace {

// The first word of the header line must equal this.
const char kMagic[] = "dirswitch-window";

// Splits a line into words; "quoted words" keep their spaces, with \" and \\ inside.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
    // words is cleared first because ReadDescription reuses one vector for every line.
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            std::string word;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\' && i < line.size()) d = line[i++];
                word += d;
            }
            if (!closed) {
                error = "unterminated quoted text";
                return false;
            }
            // The leading quote lets Quoted and Word tell quoted "on" from bare on, and it means
            // even an empty quoted word is stored as one character, never as empty.
            words.push_back("\"" + word);  // marked as quoted
        } else {
            size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            words.push_back(line.substr(start, i - start));
        }
    }
    return true;
}

// Positions are word indexes, with 0 as the key. Each check writes its reason into the shared
// error string and returns false, so calls chain with &&. It holds references, so the words and
// the error string must outlive it.
class Parser {
public:
    Parser(const std::vector<std::string>& words, std::string& error) : words_(words), error_(error) {}

    size_t Count() const { return words_.size(); }
    // ReadDescription builds a Parser only for lines with at least one word, so word 0 exists.
    const std::string& Key() const { return words_[0]; }

    // Base 0 accepts decimal, 0x hex and leading-0 octal: "0x10" is 16, while "08" stops at the 8
    // and fails the *end test. errno catches values beyond long long.
    bool Number(size_t at, int64_t low, int64_t high, int64_t& out) {
        if (at >= words_.size() || words_[at].empty() || words_[at][0] == '"') return Fail("number expected");
        const std::string& w = words_[at];
        errno = 0;
        char* end = nullptr;
        long long value = std::strtoll(w.c_str(), &end, 0);
        if (errno || *end || value < low || value > high) return Fail("bad number '" + w + "'");
        out = value;
        return true;
    }
    // Accepts values up to UINT32_MAX so that colours can be written in hex; values above
    // INT32_MAX wrap, so 0xFFFFFFFF gives -1.
    bool Int(size_t at, int32_t& out) {
        int64_t v;
        if (!Number(at, INT32_MIN, UINT32_MAX, v)) return false;
        out = static_cast<int32_t>(static_cast<uint32_t>(v));
        return true;
    }
    bool Unsigned(size_t at, uint32_t& out) {
        int64_t v;
        if (!Number(at, 0, UINT32_MAX, v)) return false;
        out = static_cast<uint32_t>(v);
        return true;
    }
    bool Is(size_t at, const char* word) const { return at < words_.size() && words_[at] == word; }
    bool Switch(size_t at, bool& out) {
        // The comma operator stores the value, then returns true.
        if (Is(at, "on")) return out = true, true;
        if (Is(at, "off")) return out = false, true;
        return Fail("on or off expected");
    }
    bool Quoted(size_t at, std::string& out) {
        if (at >= words_.size() || words_[at].empty() || words_[at][0] != '"') return Fail("quoted text expected");
        out = words_[at].substr(1);
        return true;
    }
    bool Word(size_t at, std::string& out) {
        if (at >= words_.size() || words_[at].empty() || words_[at][0] == '"') return Fail("word expected");
        out = words_[at];
        return true;
    }
    // n includes the key word.
    bool Exactly(size_t n) { return words_.size() == n ? true : Fail("wrong number of values"); }
    bool Fail(const std::string& why) {
        error_ = why;
        return false;
    }

private:
    const std::vector<std::string>& words_;
    std::string& error_;
};

// Reads property <number> <type> <values>. A later line with the same number reuses the entry and
// sets its type again, while skin-slot lines add to its slots instead.
bool ReadProperty(Parser& p, UnitDescription& unit) {
    int32_t number;
    std::string type;
    if (!p.Int(1, number) || number < kFirstKindProperty || !p.Word(2, type)) return p.Fail("bad property");
    PropertyValue& value = unit.properties[number];
    if (type == "int") {
        value.type = PropertyValue::Type::Int;
        return p.Exactly(4) && p.Int(3, value.number);
    }
    if (type == "bool") {
        bool on;
        value.type = PropertyValue::Type::Bool;
        if (!p.Exactly(4) || !p.Switch(3, on)) return false;
        value.number = on;
        return true;
    }
    if (type == "text") {
        value.type = PropertyValue::Type::Text;
        return p.Exactly(4) && p.Quoted(3, value.text);
    }
    if (type == "picture") {
        value.type = PropertyValue::Type::Picture;
        return p.Exactly(4) && p.Word(3, value.text);
    }
    if (type == "skin-slot") {
        // A property that already holds slots under another type is refused.
        if (!value.slots.empty() && value.type != PropertyValue::Type::Skin) return p.Fail("mixed property types");
        value.type = PropertyValue::Type::Skin;
        SkinSlot slot;
        // 13 words: property, the number, skin-slot, the index, the picture, four margins and four
        // insets; margins sit at positions 5 to 8 and insets at 9 to 12, and they are read in
        // pairs.
        if (!p.Exactly(13) || !p.Int(3, slot.index) || !p.Word(4, slot.picture)) return false;
        for (int i = 0; i < 4; ++i)
            if (!p.Int(5 + i, slot.margin[i]) || !p.Int(9 + i, slot.inset[i])) return false;
        for (int i = 0; i < 4; ++i)
            if (slot.margin[i] < 0 || slot.inset[i] < 0) return p.Fail("negative margin");
        if (slot.index < 1 || slot.index > 16) return p.Fail("bad skin slot");
        for (const SkinSlot& other : value.slots)
            if (other.index == slot.index) return p.Fail("skin slot given twice");
        value.slots.push_back(slot);
        return true;
    }
    if (type == "font") {
        value.type = PropertyValue::Type::Font;
        FontRecord& f = value.font;
        // 12 words: the three leading words and nine font values. The size and effect ranges are
        // checked only after every value has parsed.
        return p.Exactly(12) && p.Quoted(3, f.face) && p.Int(4, f.size) && p.Int(5, f.style) && p.Int(6, f.alpha) &&
               p.Int(7, f.effect) && p.Int(8, f.haloShrink) && p.Int(9, f.haloHint) && p.Unsigned(10, f.haloColour) &&
               p.Int(11, f.haloAlpha) && (f.size > 0 && f.effect >= 0 && f.effect <= 6 ? true : p.Fail("bad font"));
    }
    return p.Fail("unknown property type '" + type + "'");
}

// known separates a bad value (true, with a false return) from a key that matched nothing (false),
// so the caller can word the second error itself.
bool ReadWindowSetting(Parser& p, const std::string& key, WindowSettings& s, bool& known) {
    known = true;
    if (key == "border") return p.Exactly(2) && p.Int(1, s.border);
    if (key == "back-colour") return p.Exactly(2) && p.Unsigned(1, s.backColour);
    if (key == "caption") return p.Exactly(2) && p.Quoted(1, s.caption);
    if (key == "start-position") {
        std::string where;
        if (!p.Exactly(2) || !p.Word(1, where)) return false;
        if (where != "centre" && where != "manual") return p.Fail("bad start position");
        s.centred = where == "centre";
        return true;
    }
    // Each key here maps to a bool member of WindowSettings and is read as on or off.
    struct {
        const char* name;
        bool WindowSettings::*field;
    } switches[] = {
        {"control-box", &WindowSettings::controlBox},   {"minimise-box", &WindowSettings::minimiseBox},
        {"maximise-box", &WindowSettings::maximiseBox}, {"close-allowed", &WindowSettings::closeAllowed},
        {"visible", &WindowSettings::visible},          {"esc-closes", &WindowSettings::escCloses},
        {"topmost", &WindowSettings::topmost},          {"taskbar", &WindowSettings::taskbar},
    };
    for (const auto& sw : switches)
        if (key == sw.name) return p.Exactly(2) && p.Switch(1, s.*sw.field);
    known = false;
    return false;
}

bool ReadRect(Parser& p, UnitDescription& unit) {
    // left and top may be negative; only width and height may not.
    return p.Exactly(5) && p.Int(1, unit.left) && p.Int(2, unit.top) && p.Int(3, unit.width) && p.Int(4, unit.height) &&
           (unit.width >= 0 && unit.height >= 0 ? true : p.Fail("negative size"));
}

bool ReadEvent(Parser& p, UnitDescription& unit) {
    int32_t event;
    std::string routine;
    if (!p.Exactly(3) || !p.Int(1, event) || !p.Word(2, routine)) return false;
    // emplace refuses a second binding of the same event number on this unit.
    return unit.events.emplace(event, routine).second ? true : p.Fail("event bound twice");
}

bool ReadParent(Parser& p, UnitDescription& unit) {
    // "window" stands for parent 0. A numeric 0 means the same, since CheckDescription treats 0 as
    // the window.
    if (p.Count() == 2 && p.Is(1, "window")) {
        unit.parent = 0;
        return true;
    }
    return p.Exactly(2) && p.Unsigned(1, unit.parent);
}

// A line of the unit read last: the lines any unit takes, those only a control takes, or a window setting.
bool ReadUnitLine(Parser& p, WindowDescription& d) {
    const std::string& key = p.Key();
    // ReadLine gets here only after the window line, so units is not empty, and the line applies
    // to the unit started last.
    UnitDescription& unit = d.units.back();
    // The first unit is always the window, because ReadLine rejects a control before the window
    // and any second window.
    bool isWindow = d.units.size() == 1;
    struct {
        const char* key;
        bool windowToo;
        bool (*read)(Parser&, UnitDescription&);
    } lines[] = {
        {"rect", true, ReadRect},
        {"event", true, ReadEvent},
        {"parent", false, ReadParent},
        {"property", false, ReadProperty},
    };
    // rect and event apply to any unit, parent and property only to controls; any other key on the
    // window is tried as a window setting.
    for (const auto& line : lines)
        if (key == line.key && (line.windowToo || !isWindow)) return line.read(p, unit);
    if (!isWindow) return p.Fail("unknown keyword '" + key + "'");
    bool known;
    bool ok = ReadWindowSetting(p, key, d.settings, known);
    return known ? ok : p.Fail("unknown window setting '" + key + "'");
}

bool ReadHeader(Parser& p) {
    int64_t version;
    // A non-number or a value outside 0 to 1000 fails as "not a window description"; only a
    // well-formed version reaches the exact comparison.
    if (p.Key() != kMagic || p.Count() != 2 || !p.Number(1, 0, 1000, version))
        return p.Fail("not a window description");
    if (version != kDescriptionVersion) return p.Fail("unsupported version " + std::to_string(version));
    return true;
}

bool ReadWindowStart(Parser& p, WindowDescription& d) {
    UnitDescription unit;
    unit.kind = "Window";
    // The line is window <description number> <unit number> "name", and the kind is always Window.
    if (!p.Exactly(4) || !p.Unsigned(1, d.number) || !p.Unsigned(2, unit.number) || !p.Quoted(3, unit.name))
        return false;
    d.units.push_back(unit);
    return true;
}

bool ReadControlStart(Parser& p, WindowDescription& d) {
    UnitDescription unit;
    if (!p.Exactly(4) || !p.Unsigned(1, unit.number) || !p.Word(2, unit.kind) || !p.Quoted(3, unit.name)) return false;
    // Refusing kind Window keeps units[0] as the only window unit, which CheckDescription relies
    // on when it skips the window's kind check.
    if (unit.kind == "Window") return p.Fail("a control cannot be a window");
    d.units.push_back(unit);
    return true;
}

// The description being filled, plus how far reading has got: before the header, after it, or
// after end. Whether a window was seen is worked out from units.
struct ReadState {
    WindowDescription& description;
    bool sawHeader = false;
    bool ended = false;
};

// One line that is not blank, in the order the text form demands: header, window, controls, end.
bool ReadLine(Parser& p, ReadState& state) {
    WindowDescription& d = state.description;
    const std::string& key = p.Key();
    bool sawWindow = !d.units.empty();
    // Blank and comment-only lines never reach ReadLine, so they may follow end; any other line
    // fails.
    if (state.ended) return p.Fail("text after end");
    if (!state.sawHeader) {
        // The first non-blank line must be the header, and a failure there stops reading.
        state.sawHeader = ReadHeader(p);
        return state.sawHeader;
    }
    if (key == "end") {
        // end must stand alone and needs a window before it.
        if (!sawWindow || p.Count() != 1) return p.Fail("misplaced end");
        state.ended = true;
        return true;
    }
    if (key == "window") return sawWindow ? p.Fail("second window") : ReadWindowStart(p, d);
    if (!sawWindow) return p.Fail("window expected");
    if (key == "control") return ReadControlStart(p, d);
    return ReadUnitLine(p, d);
}

}  // namespace

bool ReadDescription(const char* data, size_t size, WindowDescription& out, std::string& error) {
    out = WindowDescription();
    ReadState state{out};
    std::string text(data, size);
    std::vector<std::string> words;
    std::string why;
    int lineNumber = 0;
    auto fail = [&](const std::string& reason) {
        error = "line " + std::to_string(lineNumber) + ": " + reason;
        return false;
    };
    for (size_t lineStart = 0; lineStart < text.size();) {
        // find returns npos for a last line with no newline, and min clamps it to the text's end;
        // text ending in a newline adds no empty final line, because the loop stops at size.
        size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        ++lineNumber;
        // Number passes c_str to strtoll, which stops at a NUL, so "12" followed by NUL and "x"
        // would read as 12; refusing NUL keeps both views of a word the same.
        if (line.find('\0') != std::string::npos) return fail("NUL byte");
        if (!SplitWords(line, words, why)) return fail(why);
        if (words.empty()) continue;
        Parser p(words, why);
        if (!ReadLine(p, state)) return fail(why);
    }
    // Covers empty text and text with only blank or comment lines.
    if (!state.sawHeader) return fail("empty description");
    if (!state.ended) return fail("truncated: no end");
    return true;
}

namespace {

// Returns 0 both for a unit placed on the window and for an unknown number, and either one ends
// the walk.
uint32_t ParentOf(const WindowDescription& d, uint32_t number) {
    for (const UnitDescription& unit : d.units)
        if (unit.number == number) return unit.parent;
    return 0;
}

}  // namespace

// Checks every unit in order, stopping at the first problem with its reason in error.
bool CheckDescription(const WindowDescription& d, const DescriptionContext& context, std::string& error) {
    std::set<uint32_t> numbers;
    for (const UnitDescription& unit : d.units)
        if (!numbers.insert(unit.number).second) {
            error = "unit number given twice";
            return false;
        }
    for (size_t i = 0; i < d.units.size(); ++i) {
        const UnitDescription& unit = d.units[i];
        // units[0] is the window, whose kind ReadWindowStart fixed, so the context is not asked
        // about it.
        if (i > 0 && !context.knownKind(unit.kind)) {
            error = "unknown kind " + unit.kind;
            return false;
        }
        // Parent 0 means the window. A named parent must be some other existing unit, and the
        // window's own number is refused, so the window is reached only through 0.
        if (unit.parent != 0 &&
            (unit.parent == unit.number || !numbers.count(unit.parent) || unit.parent == d.units[0].number)) {
            error = "unit has no such parent";
            return false;
        }
        // Following the parents from any unit must reach the window: the run time walks them to
        // place a unit, and a loop would never end.
        uint32_t parent = unit.parent;
        // A chain with no loop visits each unit at most once. With the window plus controls 5 and
        // 6 each naming the other as parent, the walk from 5 goes 6, 5, 6, 5 and steps reaches 3,
        // the unit count.
        for (size_t steps = 0; parent != 0; ++steps) {
            if (steps == d.units.size()) {
                error = "units' parents form a loop";
                return false;
            }
            parent = ParentOf(d, parent);
        }
        for (const auto& event : unit.events) {
            // Shape 0 means the context knows no such routine; other values are not examined here.
            int shape = context.routineShape(event.second);
            if (shape == 0) {
                error = "no routine " + event.second;
                return false;
            }
        }
        for (const auto& property : unit.properties) {
            const PropertyValue& value = property.second;
            // Both a picture property's text and every skin slot's picture must be usable.
            std::vector<std::string> pictures;
            if (value.type == PropertyValue::Type::Picture) pictures.push_back(value.text);
            for (const SkinSlot& slot : value.slots) pictures.push_back(slot.picture);
            for (const std::string& picture : pictures)
                if (!context.pictureUsable(picture)) {
                    error = "unusable picture " + picture;
                    return false;
                }
        }
    }
    return true;
}
