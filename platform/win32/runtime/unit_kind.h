// How unit kinds plug into the run time. A program's entry registers the kinds its windows use;
// the run time creates units through them and hands them properties from kFirstKindProperty on.
#pragma once
#include <windows.h>

#include <initializer_list>
#include <string>

#include "platform/portable/description.h"
#include "platform/portable/program.h"
#include "platform/portable/text.h"

class UnitKind {
public:
    virtual ~UnitKind() = default;
    virtual const char* Name() const = 0;

    // At program start, for every unit of this kind in the stored descriptions:
    // checks its settings and prepares what it draws with (decoded pictures).
    virtual bool Prepare(const UnitDescription& unit, std::string& error) = 0;

    // Creates the unit's window inside topLevel at rect (topLevel's client coordinates).
    // The kit draws and shows its units itself.
    virtual HWND Create(const UnitDescription& unit, HWND topLevel, const RECT& rect) = 0;

    // Properties from kFirstKindProperty on.
    virtual int32_t ReadNumber(HWND unit, int32_t property) = 0;
    virtual Text ReadText(HWND unit, int32_t property) = 0;  // fresh GBK copy or null
    virtual void WriteNumber(HWND unit, int32_t property, int32_t value) = 0;
    virtual void WriteText(HWND unit, int32_t property, const char* text) = 0;  // GBK, null = empty
};

// A library of unit kinds joins the run time from the process's entry, before RunProgram. start runs
// when the program starts, before the stored descriptions are read (their units are prepared then);
// stop when the program ends, in reverse order of registration.
void RegisterUnitKinds(std::initializer_list<UnitKind*> kinds, Routine start = nullptr, Routine stop = nullptr);
UnitKind* FindUnitKind(const std::string& name);

// Called by a kind when one of its units has an event. Nothing runs once dispatching has stopped.
void RaiseUnitEvent(HWND unitWindow, int32_t event, int32_t first = 0, int32_t second = 0);

// The stored file of that name, or null.
const StoredFile* FindStoredFile(const std::string& name);

// The application object: restricts where DLLs may come from (before anything loads one), runs the
// program's entry, then ends the process with its quit code.
[[noreturn]] void RunProgram();
