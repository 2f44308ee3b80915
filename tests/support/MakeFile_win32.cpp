/*
 * Converts the joined path to a wide name, creates the file, writes its own name into it and
 * closes it; a failed conversion, creation or write throws.
 */
#include "tests/support/MakeFile.h"

#include "platform/win32/WideNames.h"

#include <windows.h>

#include <stdexcept>

void MakeFile(const std::string& folder, const std::string& name)
{
    const std::string path = folder + "/" + name;
    std::wstring wide;
    if (!WidePath(path, wide))
        throw std::runtime_error("not a Windows name: " + path);
    // CREATE_NEW fails when the name is taken, so an existing file keeps its content.
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create " + path);
    // The content tells the files apart after a rename.
    DWORD written = 0;
    const BOOL ok = WriteFile(file, name.data(), static_cast<DWORD>(name.size()), &written, nullptr);
    // Closed before the check, so the throw leaves no handle open.
    CloseHandle(file);
    if (!ok || written != name.size())
        throw std::runtime_error("cannot write " + path);
}
