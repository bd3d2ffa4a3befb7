// Names of scratch files: the scratch directory and generated file names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mrv {

// The default scratch-directory list: the value of MORVA_SCRDIR, or empty.
std::string getscd();
// Entry N (from 1) of a ':'-separated list of directories; empty when the
// list has fewer entries.
std::string nextfn(std::string_view List, int N);
// Base name of the files a job creates in its scratch directory ("Mrv-").
std::string defbsn();
// Prefix, the number Id in decimal, and Ext: fixnam("/scr/Mrv-", 4711,
// ".inp") is "/scr/Mrv-4711.inp".
std::string fixnam(std::string_view Prefix, long Id, std::string_view Ext);

// The job files of a job step whose link runs as process Pid, in the
// scratch directory Dir ("" the current one): Dir/Mrv-<Pid> with ".rwf",
// ".chk", ".int", ".d2e" and ".skr", in the order of JobExt.  Link 1 names
// the files so, and the front end cleans up after a step by these names.
inline constexpr const char* JobExt[] = {".rwf", ".chk", ".int", ".d2e", ".skr"};
std::vector<std::string> jobnam(std::string_view Dir, long Pid);

// True when the two paths name the same existing file (device and inode).
bool samefile(const std::string& A, const std::string& B);
// Name made absolute (from the current directory) and normalised ("." and
// ".." taken out), with the symbolic links of the part of it that exists
// resolved; the file itself need not exist.  A name that is a symbolic link
// to a file not there yet gives that target's name (link by link), the file
// a create through the link makes.  Two names of one file that is still to
// be made give the same result.
std::string absnam(const std::string& Name);
// True when the two paths name one file: the same existing file, or, for
// a file not made yet, the same name made absolute (absnam).
bool samename(const std::string& A, const std::string& B);
// True when Name is a device (character or block), or lies in the system's
// device directory /dev (as given, or once made absolute and its links
// resolved), where no job makes a file; its shared-memory directory
// /dev/shm, an ordinary file system, is not counted.
bool devnam(const std::string& Name);

}  // namespace mrv
