#pragma once

// The two scripts as the command interpreter must receive them, written out line by line for a
// drive value d, so that tests compare the tool's files against an independent statement.
#include <string>

#include "support/Files.h"

inline std::string RepairScriptFor(const std::string& d) {
    const std::string setacl = d + "\\Velmor_Svcmend\\utils\\setacl32.exe -ignoreerr -on ";
    const std::string own = setacl +
                            "\"HKLM\\SYSTEM\\CurrentControlSet\\services\\BFE\" -ot reg -actn setowner -ownr "
                            "\"n:S-1-5-32-544\" -rec yes "
                            "-silent";
    const std::string reset =
        setacl +
        "\"HKLM\\SYSTEM\\CurrentControlSet\\services\\BFE\" -ot reg -actn ace -ace \"n:S-1-5-32-544;p:full\" "
        "-ace "
        "\"n:S-1-5-18;p:full\" -ace \"n:S-1-5-32-546;p:read\" -ace \"n:S-1-1-0;p:read\" -actn rstchldrn -rst "
        "\"dacl,sacl\" -rec cont_obj -silent";
    return CrLf({
        "@ECHO OFF",
        "chcp 1250",
        d + "\\Velmor_Svcmend\\utils\\linkd.exe " + d +
            "\\Velmor_Svcmend\\utils\\system32 %windir%\\System32 > NUL 2>&1",
        own,
        reset,
        "regedit /S %systemdrive%\\Velmor_Svcmend\\utils\\BFE_reset.reg > NUL 2>&1",
        own,
        reset,
        setacl + "\"HKLM\\SYSTEM\\CurrentControlSet\\services\\BFE\\Parameters\\Policy\" -ot reg -actn "
                 "setowner -ownr "
                 "\"n:S-1-5-32-544\" -rec yes -silent",
        setacl +
            "\"HKLM\\SYSTEM\\CurrentControlSet\\services\\BFE\\Parameters\\Policy\" -ot reg -actn ace -ace "
            "\"n:%COMPUTERNAME%\\NT SERVICE\\BFE;p:full\" -silent",
        d + "\\Velmor_Svcmend\\utils\\system32\\sfc.exe /scanfile=" + d +
            "\\Windows\\system32\\bfe.dll > NUL 2>&1",
        "exit",
    });
}

// `logFolder`: a folder stood at the log's path, which the script must leave alone.
inline std::string CleanupScriptFor(const std::string& d, bool restart, bool logFolder = false) {
    std::string text = CrLf({
        "taskkill /f /IM setacl32.exe",
        "taskkill /f /IM setacl64.exe",
        "taskkill /f /IM Velmor_Svcmend.exe",
        "rmdir /Q /S %systemdrive%\\Velmor_Svcmend",
    });
    if (!logFolder) text += CrLf({"del /Q /F " + d + "\\info_log.txt"});
    if (restart) text += CrLf({"shutdown -r -t 1"});
    return text + CrLf({"exit"});
}
