#include <wx/strconv.h>

#include "flow/Scripts.h"
#include "mainwindow/FileBytes.h"
#include "platform/Platform.h"

namespace {

const wxString kTool = "\\Velmor_Svcmend";
const wxString kUtils = kTool + "\\utils\\";
const wxString kBfeKey = "\"HKLM\\SYSTEM\\CurrentControlSet\\services\\BFE\"";
const wxString kPolicyKey = "\"HKLM\\SYSTEM\\CurrentControlSet\\services\\BFE\\Parameters\\Policy\"";
const wxString kOwnerAdministrators = " -ot reg -actn setowner -ownr \"n:S-1-5-32-544\" -rec yes -silent";
const wxString kResetPermissions =
    " -ot reg -actn ace -ace \"n:S-1-5-32-544;p:full\" -ace \"n:S-1-5-18;p:full\" -ace "
    "\"n:S-1-5-32-546;p:read\""
    " -ace \"n:S-1-1-0;p:read\" -actn rstchldrn -rst \"dacl,sacl\" -rec cont_obj -silent";
const wxString kServiceAccess =
    " -ot reg -actn ace -ace \"n:%COMPUTERNAME%\\NT SERVICE\\BFE;p:full\" -silent";

}  // namespace

wxString ScriptFolder(const wxString& drive) {
    return drive + "\\";
}

wxString ToolFolder(const wxString& drive) {
    return drive + kTool;
}

wxString RepairScriptPath(const wxString& drive) {
    return drive + kUtils + "BFE_reset.bat";
}

std::vector<wxString> RepairScriptLines(const wxString& drive) {
    const wxString utils = drive + kUtils;
    const wxString setacl = utils + "setacl32.exe -ignoreerr -on ";
    const wxString ownKey = setacl + kBfeKey + kOwnerAdministrators;
    const wxString resetKey = setacl + kBfeKey + kResetPermissions;
    return {
        "@ECHO OFF",
        "chcp 1250",
        utils + "linkd.exe " + utils + "system32 %windir%\\System32 > NUL 2>&1",
        ownKey,
        resetKey,
        "regedit /S %systemdrive%\\Velmor_Svcmend\\utils\\BFE_reset.reg > NUL 2>&1",
        ownKey,  // again, now that the import has rewritten the key
        resetKey,
        setacl + kPolicyKey + kOwnerAdministrators,
        setacl + kPolicyKey + kServiceAccess,
        utils + "system32\\sfc.exe /scanfile=" + drive + "\\Windows\\system32\\bfe.dll > NUL 2>&1",
        "exit",
    };
}

bool WriteRepairScript(const wxString& drive) {
    const wxString name = platform::FileName(RepairScriptPath(drive));
    // An interpreter still running the old script reads it afresh for every line: replaced now, it
    // would go on midway through the new one.
    if (platform::HeldByAnotherProcess(name)) return false;
    // A drive path that the ANSI code page cannot carry gives no script at all.
    const std::string bytes = CrLfBytes(RepairScriptLines(drive), wxConvLibc);
    return !bytes.empty() && WriteWholeFile(name, bytes) && FileHolds(name, bytes);
}
