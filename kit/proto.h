// The local transport's messages between a client and the tuple server.
//
// Each message is a frame, or several (below): u32 length of what follows,
// u8 operation or reply code, then the body.  A client's first frame is Hello (u32 wire
// version, u64 job identity); a connection that opens otherwise, or with
// another version or job, is closed.  Requests: Out (a tuple),
// In/Rd/Inp/Rdp (a template), Eval (i32 kind, three i32 arguments, then the
// result tuple's name), Ret (i32 status, from a worker before it ends).
// Hello, Out, Eval and Ret have no reply; the others get Found (the tuple),
// None (inp/rdp found nothing), Late (the deadline passed), Lost (a worker
// failed and nothing matches; the body, when not empty, says why) or Bad (a
// malformed request).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mrv::kit {

enum Op : std::uint8_t { OpOut = 1, OpIn, OpRd, OpInp, OpRdp, OpEval, OpRet, OpHello };
enum Reply : std::uint8_t { Found = 1, None, Late, Lost, Bad };

// A message (a request or a reply) longer than FrameBody bytes crosses as
// several frames: frames of code More, the first of which starts with the
// length of the whole message (u64), each carrying the next piece, then a
// last frame with the message's own code and its last piece.  A receiver
// refuses a frame longer than FrameBody at its header, and a message longer
// than its cap at its first frame, before anything of that size is
// allocated.  So no frame is ever large, however large the tuple.
constexpr std::uint8_t More = 0x7f;
constexpr std::uint32_t FrameBody = 1u << 20;

// The cap of a message when none was set (kitcap): an array of 2^31 reals,
// the most a field can count, and the header room.
constexpr std::uint64_t MaxMsg = (std::uint64_t{1} << 34) + 65536;

// The version of the wire (frames, tuples and the messages between
// machines); raised whenever any of them changes.
constexpr std::uint32_t KitWire = 3;

// The Hello frame's body for job Job, and its check.
std::string hello(std::uint64_t Job);
bool hellook(std::string_view Body, std::uint64_t Job);

// Writes one message, in as many frames as it needs; false when the peer
// has gone.  sendparts writes the message made of Parts in order.
bool sendframe(int Fd, std::uint8_t Code, std::string_view Body);
bool sendparts(int Fd, std::uint8_t Code, const std::vector<std::string_view>& Parts);
// The frames of the message of code Code made of Parts: Each is called
// with every frame's code and body (as pieces) in order, and ends the run
// when it returns false.  False when one did.
bool frames(std::uint8_t Code, const std::vector<std::string_view>& Parts,
            const std::function<bool(std::uint8_t, const std::vector<std::string_view>&)>& Each);
// Appends to In what has arrived on Fd, without waiting, up to 4 MiB;
// false when the peer has closed or the connection failed.
bool takesome(int Fd, std::string& In);

// Joins the frames of a message as they arrive.
struct Joiner {
  std::string body;        // the message, once complete
  std::uint64_t want = 0;  // the length of the message being joined (0: none)
  std::uint64_t got = 0;   // the bytes of it taken so far
  bool skip = false;       // no memory for it: its frames are read and dropped
  std::string name;        // then: the name of the tuple it began with
  // Takes a frame.  1: a message is complete (of the frame's code; its
  // body in body), 0: nothing to do yet, -1: the frame is malformed or
  // begins a message longer than Cap, 2: the frame begins a message that
  // cannot be held (want its length, name its tuple's name), whose frames
  // are then taken and dropped.
  int add(std::uint8_t Code, std::string_view Frame, std::uint64_t Cap);
};

// The server had no memory for the tuple Name of Bytes bytes: the
// settings that avoid it.
std::string nomem(std::string_view Name, std::uint64_t Bytes);

// Workers on other machines, for a server that has them (the transport
// across machines, kit/mpi): the server places evals on them and exchanges
// their workers' frames through this table.  Workers are named by the
// server's numbers (negative, so that they never meet a descriptor).
struct Remote {
  virtual ~Remote() = default;
  // Machines with a worker host, the server's own (host 0) included.
  virtual int hosts() const = 0;
  // Starts worker Id on host Host (1 to hosts() - 1) with an Eval body;
  // false when that host is lost.
  virtual bool eval(int Host, int Id, std::string_view Body) = 0;
  // A frame for worker Id.
  virtual void send(int Id, std::uint8_t Code, std::string_view Body) = 0;
  // What the hosts said: a worker's frame (Req), a worker's end (End;
  // Normal when it exited by itself with status 0), or a host lost (Lost:
  // Host and Why; its workers will say nothing more).
  struct Event {
    enum Kind { Req, End, Lost } kind = Req;
    int id = 0;
    std::uint8_t op = 0;
    std::string body;
    bool normal = false;
    int host = 0;
  };
  // The next event, without waiting; false when there is none.
  virtual bool next(Event& E) = 0;
  // Milliseconds the server may wait in poll before it looks again.
  virtual int pollms() const = 0;
  // Ends the hosts and this process's part in the run (the server's end).
  virtual void stop() = 0;
};

// The server's loop (kit server.cpp); never returns.  A client's message
// longer than FrameCap ends that client's connection.  Clients greet with
// job Job.  The master is the first client, which must be process Master
// (0: the server's parent).  Remote: workers on other machines, or null.
[[noreturn]] void serve(int ListenFd, const std::string& Dir, const std::string& Sock, int WaitSec,
                        std::uint64_t FrameCap, std::uint64_t Job, int Master = 0, Remote* R = nullptr);

// Registered eval routines (kit.cpp), for the server.
using EvalFn = int (*)(int, int, int);
EvalFn evalfn(int Kind);
// Turns the calling process, just forked by the server, into a worker on
// connection Fd, runs Fn and ends the process after sending its status.
[[noreturn]] void runworker(int Fd, EvalFn Fn, int A1, int A2, int A3);

}  // namespace mrv::kit
