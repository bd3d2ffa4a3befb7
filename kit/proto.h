// The local transport's messages between a client and the tuple server.
//
// Each message is a frame: u32 length of what follows, u8 operation or
// reply code, then the body.  Requests: Out (a tuple), In/Rd/Inp/Rdp (a
// template), Eval (i32 kind, three i32 arguments, then the result tuple's
// name), Ret (i32 status, from a worker before it ends).  Out, Eval and Ret
// have no reply; the others get Found (the tuple), None (inp/rdp found
// nothing), Late (the deadline passed), Lost (a worker failed and nothing
// matches) or Bad (a malformed request).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mrv::kit {

enum Op : std::uint8_t { OpOut = 1, OpIn, OpRd, OpInp, OpRdp, OpEval, OpRet };
enum Reply : std::uint8_t { Found = 1, None, Late, Lost, Bad };

// Largest frame accepted (a tuple of 1 GiB); the server takes a cap of its
// own at start, what the job's largest array needs (kitcap).
constexpr std::uint32_t MaxFrame = 1u << 30;

// Writes one frame; false when the peer has gone.
bool sendframe(int Fd, std::uint8_t Code, std::string_view Body);
// Reads one frame; false at the end of the connection or on a bad frame.
bool readframe(int Fd, std::uint8_t& Code, std::string& Body);

// The server's loop (kit server.cpp); never returns.  A client's frame
// longer than FrameCap ends that client's connection.
[[noreturn]] void serve(int ListenFd, const std::string& Dir, const std::string& Sock, int WaitSec,
                        std::uint32_t FrameCap);

// Registered eval routines (kit.cpp), for the server.
using EvalFn = int (*)(int, int, int);
EvalFn evalfn(int Kind);
// Turns the calling process, just forked by the server, into a worker on
// connection Fd, runs Fn and ends the process after sending its status.
[[noreturn]] void runworker(int Fd, EvalFn Fn, int A1, int A2, int A3);

}  // namespace mrv::kit
