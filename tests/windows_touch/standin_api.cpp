// The stand-in touch API and the import patch that puts it into Mirel.exe.
#include "standin.h"

#include <cstring>
#include <map>
#include <mutex>

namespace standin {
namespace {

// The program's thread calls the stand-ins while the runner's thread issues handles and
// reads what became of them.
std::mutex g_lock;

// The records a handle serves and what became of it, kept in g_handles under the handle's value.
struct Issued {
    std::vector<TOUCHINPUT> records;
    HandleUse use;
};
std::map<ULONG_PTR, Issued> g_handles;
// Issued values start here and only grow by 0x10, so they never reach kRefused; entries are never
// erased, so UseOf still answers after a close.
ULONG_PTR g_nextHandle = 0x7E000010;
constexpr ULONG_PTR kRefused = 0x7D00BAD0;
HandleUse g_refusedUse;
int g_strayCalls = 0;

HWND g_registered = nullptr;
ULONG g_registeredFlags = 0;
bool g_unregisteredLive = false;

std::vector<Drawn> g_drawn;

using DrawTextWFn = int(WINAPI*)(HDC, LPCWSTR, int, LPRECT, UINT);
// Filled by PatchImports with user32's DrawTextW from the import slot before the slot is pointed
// at StandInDrawTextW.
DrawTextWFn g_realDrawText = nullptr;

// A copy of one of the values above, taken under the lock.
template <typename T>
T ReadLocked(const T& value) {
    const std::lock_guard<std::mutex> hold(g_lock);
    return value;
}

// The caller must hold g_lock; answers the refused handle's counters, an issued handle's counters,
// or null.
HandleUse* UseOfLocked(HTOUCHINPUT handle) {
    const auto value = reinterpret_cast<ULONG_PTR>(handle);
    if (value == kRefused) {
        return &g_refusedUse;
    }
    const auto it = g_handles.find(value);
    return it == g_handles.end() ? nullptr : &it->second.use;
}

// The use of a handle that was issued (or the refused one); a handle never issued is
// counted as a stray call and refused, as Windows refuses a bad handle.
HandleUse* IssuedUseLocked(HTOUCHINPUT handle) {
    HandleUse* use = UseOfLocked(handle);
    if (use == nullptr) {
        ++g_strayCalls;
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return use;
}

BOOL WINAPI StandInRegisterTouchWindow(HWND window, ULONG flags) {
    // A later registration replaces the earlier window and flags.
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const std::lock_guard<std::mutex> hold(g_lock);
    g_registered = window;
    g_registeredFlags = flags;
    return TRUE;
}

BOOL WINAPI StandInUnregisterTouchWindow(HWND window) {
    const std::lock_guard<std::mutex> hold(g_lock);
    // Only the registered window can be unregistered; the flag records whether it still existed
    // then, and a later unregister overwrites it.
    if (window == nullptr || window != g_registered) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    g_unregisteredLive = IsWindow(window) != FALSE;
    return TRUE;
}

BOOL WINAPI StandInGetTouchInputInfo(HTOUCHINPUT handle, UINT count, PTOUCHINPUT records, int recordSize) {
    const std::lock_guard<std::mutex> hold(g_lock);
    HandleUse* use = IssuedUseLocked(handle);
    if (use == nullptr) {
        return FALSE;
    }
    // Reads after a close go to readsAfterClose and leave reads unchanged.
    if (use->closes > 0) {
        ++use->readsAfterClose;
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Noted on every call while no read has counted, so a read refused below for bad parameters is
    // overwritten by the next one.
    if (use->reads == 0) {
        use->countRead = count;
        use->recordSize = recordSize;
    }
    const auto it = g_handles.find(reinterpret_cast<ULONG_PTR>(handle));
    if (it == g_handles.end()) {
        // The refused handle: counted above, refused here as Windows refuses a bad one.
        ++use->reads;
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A read with a wrong size, no buffer or a zero count is refused without being counted in
    // reads.
    if (recordSize != static_cast<int>(sizeof(TOUCHINPUT)) || records == nullptr || count == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ++use->reads;
    const std::vector<TOUCHINPUT>& batch = it->second.records;
    // Copies at most the records held: asking for 10 of 3 copies 3 and leaves the rest of the
    // caller's array untouched.
    const UINT n = count < batch.size() ? count : static_cast<UINT>(batch.size());
    std::memcpy(records, batch.data(), n * sizeof(TOUCHINPUT));
    return TRUE;
}

BOOL WINAPI StandInCloseTouchInputHandle(HTOUCHINPUT handle) {
    const std::lock_guard<std::mutex> hold(g_lock);
    HandleUse* use = IssuedUseLocked(handle);
    if (use == nullptr) {
        return FALSE;
    }
    ++use->closes;
    // The refused handle is posted more than once; each close of it is timed.
    const bool refused = reinterpret_cast<ULONG_PTR>(handle) == kRefused;
    // An issued handle keeps the time of its first close; the refused one keeps the time of its
    // latest close.
    if (use->closes == 1 || refused) {
        use->closedAt = GetTickCount();
    }
    // The first close of an issued handle succeeds; later closes of it and every close of the
    // refused handle fail with ERROR_INVALID_HANDLE.
    if (use->closes > 1 || refused) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

int WINAPI StandInDrawTextW(HDC dc, LPCWSTR text, int length, LPRECT rect, UINT format) {
    // DT_CALCRECT only measures, so such calls are not noted; the text is copied before taking the
    // lock and the real function is called after releasing it.
    if (text != nullptr && (format & DT_CALCRECT) == 0) {
        std::wstring copy = length < 0 ? std::wstring(text) : std::wstring(text, static_cast<std::size_t>(length));
        const std::lock_guard<std::mutex> hold(g_lock);
        g_drawn.push_back(Drawn{GetTickCount(), std::move(copy)});
    }
    return g_realDrawText(dc, text, length, rect, format);
}

// One import to replace: its name, our function, where to keep the slot's previous value, and
// whether a slot was found.
struct Hook {
    const char* name;
    void* ours;
    void** real;
    bool found;
};

}  // namespace

bool PatchImports(HMODULE exe, std::string& why) {
    // Receives the previous values of the four touch imports, which are not needed.
    void* ignored = nullptr;
    Hook hooks[] = {
        {"RegisterTouchWindow", reinterpret_cast<void*>(&StandInRegisterTouchWindow), &ignored, false},
        {"UnregisterTouchWindow", reinterpret_cast<void*>(&StandInUnregisterTouchWindow), &ignored, false},
        {"GetTouchInputInfo", reinterpret_cast<void*>(&StandInGetTouchInputInfo), &ignored, false},
        {"CloseTouchInputHandle", reinterpret_cast<void*>(&StandInCloseTouchInputHandle), &ignored, false},
        {"DrawTextW", reinterpret_cast<void*>(&StandInDrawTextW), reinterpret_cast<void**>(&g_realDrawText), false},
    };
    auto* base = reinterpret_cast<BYTE*>(exe);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    // Walks the loaded image's headers: e_lfanew leads to the NT headers, whose data directory
    // gives the import descriptors.
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0) {
        why = "the program has no import table";
        return false;
    }
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name != 0; ++d) {
        // Only user32 descriptors that carry a name table are searched; the name is compared
        // without regard to case.
        if (_stricmp(reinterpret_cast<const char*>(base + d->Name), "user32.dll") != 0 || d->OriginalFirstThunk == 0) {
            continue;
        }
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        // The name table and the address table run in parallel, one entry per import.
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // Imports by ordinal carry no name to match, so they are left alone.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            for (Hook& hook : hooks) {
                if (std::strcmp(reinterpret_cast<const char*>(byName->Name), hook.name) != 0) {
                    continue;
                }
                DWORD oldProtect = 0;
                // The address table may be read-only; it is made writable for the swap and its old
                // protection is put back.
                if (!VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE, &oldProtect)) {
                    why = std::string("the import slot of ") + hook.name + " cannot be written";
                    return false;
                }
                *hook.real = reinterpret_cast<void*>(slots->u1.Function);
                slots->u1.Function = reinterpret_cast<ULONG_PTR>(hook.ours);
                VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), oldProtect, &oldProtect);
                hook.found = true;
            }
        }
    }
    // The first hook with no slot ends the patch with its name as the reason.
    for (const Hook& hook : hooks) {
        if (!hook.found) {
            why = std::string("the program imports no ") + hook.name + " from user32";
            return false;
        }
    }
    return true;
}

HTOUCHINPUT IssueHandle(const std::vector<TOUCHINPUT>& records) {
    const std::lock_guard<std::mutex> hold(g_lock);
    const ULONG_PTR value = g_nextHandle;
    g_nextHandle += 0x10;
    // The records are copied, so the caller's vector may change afterwards.
    g_handles[value].records = records;
    return reinterpret_cast<HTOUCHINPUT>(value);
}

HTOUCHINPUT RefusedHandle() { return reinterpret_cast<HTOUCHINPUT>(kRefused); }

HandleUse UseOf(HTOUCHINPUT handle) {
    const std::lock_guard<std::mutex> hold(g_lock);
    const HandleUse* use = UseOfLocked(handle);
    // An unknown handle gives all-zero counters and is not counted as a stray call.
    return use != nullptr ? *use : HandleUse{};
}

int StrayCalls() { return ReadLocked(g_strayCalls); }

HWND RegisteredWindow() { return ReadLocked(g_registered); }

ULONG RegisteredFlags() { return ReadLocked(g_registeredFlags); }

bool UnregisteredLiveWindow() { return ReadLocked(g_unregisteredLive); }

std::vector<Drawn> DrawnSince(DWORD since) {
    const std::lock_guard<std::mutex> hold(g_lock);
    std::vector<Drawn> out;
    for (const Drawn& d : g_drawn) {
        // Compares by the signed difference so tick-count wraparound is handled: since 0xFFFFFFF0
        // and a drawing at 0x10 differ by 0x20, which counts as later.
        if (static_cast<LONG>(d.at - since) >= 0) {
            out.push_back(d);
        }
    }
    return out;
}

}  // namespace standin
