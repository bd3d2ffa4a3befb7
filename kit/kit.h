// The tuple-space kit: named, typed tuples shared by a master process and
// the worker processes it starts with eval.
//
//   kit::out("LindEv -- Start", {kit::I(2), kit::I(4), kit::I(1), kit::I(MemReq), kit::I(1)});
//   kit::in("LindEv -- Start", {kit::I(IPart), kit::fI(NPart), kit::fI(IType), kit::fI(MemReq), kit::fI(NProcS)});
//
// out deposits a copy of the fields taken at the call (never waits); in
// waits for a tuple that matches the template (name, field types, and the
// actual fields by value; wire.h) and removes exactly one; rd does the same
// and leaves it; inp and rdp never wait and say whether they found one.  A
// formal array field receives at most its room and reports the tuple's
// element count.  eval starts a worker process that runs the routine
// registered for its kind with three integers and deposits (Name, status):
// the routine's result, or KitErr when the routine was abandoned through an
// error end or the worker died.
//
// The local transport: kitstart forks a tuple server from the calling
// process (a link starts it before it opens its job files, so that the
// server's image is clean); the server listens on a Unix-domain socket in a
// private directory (mode 0700, owned by the user, under TMPDIR or /tmp) and
// admits only peers of the same user; eval forks the worker from the
// server.  The server keeps the tuples and does all matching; a client only
// sends tuples and templates as bytes.  The server ends, killing its workers
// and removing the socket and its directory, when the master's connection
// closes: at kitstop, at the master's exit or exec, or when the master dies.
//
// Waits end with a message and an error end instead of hanging when the
// server has gone, when a worker has died or been abandoned and no tuple
// matches (nothing may come any more), or, under MORVA_KITWAIT (seconds,
// for tests), when no tuple matched in that time.  No threads.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "kit/wire.h"

namespace mrv::kit {

// The status an eval deposits when its routine did not return.
constexpr int4 KitErr = -1;

// Settings read from the environment when the kit starts:
//   MORVA_KITWORKERS  worker nodes the kit offers (0 or unset: none; a link
//                     of a parallel build starts the kit only when it is 1
//                     or more)
//   MORVA_KITWAIT     deadline in seconds of every blocking wait (0 or
//                     unset: wait as long as it takes)
//   MORVA_KITHOSTS    a host file (Open MPI's form) naming the machines of
//                     worker hosts: the kit then runs under mpirun, one
//                     process a machine (kit/mpi/mpikit.h), and offers one
//                     worker a machine unless MORVA_KITWORKERS says more
int kitworkers();
int kitwait();

// Routine run by eval in a worker.
using EvalFn = int (*)(int, int, int);
// Registers Fn for eval kind Kind (1 to 8).  Only what is registered before
// kitstart reaches the workers, which are forked from the server's image.
void kitevreg(int Kind, EvalFn Fn);
// True when some eval kind is registered.
bool kitevals();

// The largest array (bytes) a tuple of this job carries: the server that
// kitstart forks then refuses a message beyond it and its header (65536
// bytes more), ending that client's connection at the message's first
// frame, before anything of its size is allocated; the kit's processes
// refuse to send one (an error end that names the tuple, its size and the
// settings that avoid it).  0 or less: 16 GiB (MaxMsg, proto.h).
void kitcap(long Bytes);
// Starts the server.  False, with a line on standard output and standard
// error, when it cannot (the directory, socket or fork failed).
bool kitstart();
// Ends the kit from the master: closes the connection and waits for the
// server to end (it kills the workers and removes its socket and
// directory).  Does nothing in any other process or when the kit is off.
void kitstop();
// True when this process can use the tuple space: the master after
// kitstart, a worker, or a process forked from either.
bool kiton();
// True in a worker started by eval.
bool kitworker();
// The directory of the server's socket (empty when the kit is off).
const std::string& kitdir();
// Process id of the server (0 when the kit is off).
int kitserver();

void out(std::string_view Name, std::initializer_list<Field> F);
void in(std::string_view Name, std::initializer_list<Field> F);
void rd(std::string_view Name, std::initializer_list<Field> F);
bool inp(std::string_view Name, std::initializer_list<Field> F);
bool rdp(std::string_view Name, std::initializer_list<Field> F);
void eval(std::string_view Name, int Kind, int A1, int A2, int A3);

// The same operations on a field array (for callers that build templates).
void outv(std::string_view Name, const Field* F, std::size_t NF);
bool getv(int Op, std::string_view Name, const Field* F, std::size_t NF);

}  // namespace mrv::kit
