// mirel-touch-inject.exe: runs the shipped Mirel.exe with the stand-in touch API of
// mirel-touch-standin.dll (which lies next to this program) in its process, and prints
// what the scenes found.
//   mirel-touch-inject.exe MIREL.EXE SCENES RESULT
// The program is started suspended; a thread of ours in it loads the DLL, which patches
// the program's imports before its first instruction runs. Exit code 0 when every scene
// held and the program ended with status 0; 1 otherwise; 2 for bad arguments.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

int Fail(const char* what) {
    std::printf("mirel-touch-inject: %s (error %lu)\n", what, GetLastError());
    return 1;
}

std::string Narrow(const std::wstring& w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, s.data(), n, nullptr, nullptr);
    s.resize(s.size() - 1);
    return s;
}

}  // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 4) {
        std::printf("usage: mirel-touch-inject MIREL.EXE SCENES RESULT\n");
        return 2;
    }
    const std::wstring exe = argv[1];
    WCHAR self[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring dll(self, n);
    dll = dll.substr(0, dll.find_last_of(L"\\/") + 1) + L"mirel-touch-standin.dll";
    SetEnvironmentVariableW(L"MIREL_TOUCH_SCENES", argv[2]);
    SetEnvironmentVariableW(L"MIREL_TOUCH_RESULT", argv[3]);
    DeleteFileW(argv[3]);

    std::wstring command = L"\"" + exe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                        &startup, &process)) {
        return Fail("the program cannot be started");
    }
    const SIZE_T bytes = (dll.size() + 1) * sizeof(WCHAR);
    void* remote = VirtualAllocEx(process.hProcess, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    // kernel32 lies at the same address in every process of a session.
    auto* load = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
    HANDLE loader = nullptr;
    if (remote != nullptr && WriteProcessMemory(process.hProcess, remote, dll.c_str(), bytes, nullptr)) {
        loader = CreateRemoteThread(process.hProcess, nullptr, 0, load, remote, 0, nullptr);
    }
    DWORD loaded = 0;
    if (loader == nullptr || WaitForSingleObject(loader, 300000) != WAIT_OBJECT_0 ||
        !GetExitCodeThread(loader, &loaded) || loaded == 0) {
        Fail("the stand-in DLL could not be loaded into the program");
        TerminateProcess(process.hProcess, 1);
    } else {
        ResumeThread(process.hThread);
    }
    if (loader != nullptr) {
        CloseHandle(loader);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    std::ifstream result(Narrow(argv[3]));
    std::string line;
    bool allHeld = false;
    while (std::getline(result, line)) {
        std::printf("%s\n", line.c_str());
        allHeld = line.size() >= 10 && line.compare(line.size() - 10, 10, "; all held") == 0;
    }
    std::printf("Mirel.exe ended with status %lu\n", status);
    std::fflush(stdout);
    return allHeld && status == 0 ? 0 : 1;
}
