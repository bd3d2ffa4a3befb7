// /Mol/ restored and stored by its used part (util/rwf/molrec.h) against
// the whole record (MORVA_MOLWHOLE=1): jobs whose links change the molecule
// in every way the suite has, each run both ways with its checkpoint file.
// The checkpoint file takes its copies of /Mol/ whole from the links'
// memory, so a word past the atoms that one way kept and the other lost, in
// a link's memory or on the read-write file that the next link restores
// from, shows as a byte of difference there or in the log.
#include "jobrun.h"

namespace mrvjob {
namespace {

class MolRecJob : public JobDir {
 protected:
  // What a run leaves: the log without the lines that change from run to
  // run (times, dates, the programs' paths), and every checkpoint file.
  struct Left {
    std::string log;
    std::map<std::string, std::string> chk;
  };
  // Runs the input Name in the emptied work directory, with Checkpoint=m
  // added to a route that names no checkpoint file.
  Left runin(const std::string& Name, const std::vector<std::string>& Env) {
    for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
    std::string in = slurp(jobfile(Name + ".com"));
    const std::size_t eol = in.find('\n', in.find('#'));
    if (in.substr(0, eol).find("Checkpoint=") == std::string::npos) in.insert(eol, " Checkpoint=m");
    std::ofstream(work / (Name + ".com")) << in;
    const Result r = run({Morvane, Name}, Env);
    EXPECT_EQ(r.status, 0) << Name << ": " << r.err;
    Left left;
    std::istringstream log(slurp(work / (Name + ".log")));
    for (std::string line; std::getline(log, line);) {
      bool keep = true;
      for (const char* v : {"time", " UTC", ".exe", "Link 0=", "Mrv-", "Peak memory", "File lengths"})
        keep = keep && line.find(v) == std::string::npos;
      if (keep) left.log += line + "\n";
    }
    for (const auto& e : fs::directory_iterator(work))
      if (e.path().extension() == ".chk") left.chk[e.path().filename().string()] = slurp(e.path());
    return left;
  }
};

TEST_F(MolRecJob, TheUsedPartLeavesTheCheckpointFilesAndTheLogAsTheWholeRecordDoes) {
  // Dummy centres left out of the atoms (link 101); a linear synchronous
  // transit, two structures through one /Mol/ (links 101 and 107); two
  // layers of a model with their link atoms (link 120); a structure taken
  // from the checkpoint file in later steps.
  for (const char* name : {"l101dummy", "lsthcn", "oni2def", "l101red"}) {
    SCOPED_TRACE(name);
    // One working memory for both runs: the default follows the memory the
    // machine has free at the time, which a busy machine changes between them.
    const Left whole = runin(name, {"MORVA_MOLWHOLE=1", "MORVA_MEMORY=512MB"}),
               used = runin(name, {"MORVA_MOLWHOLE", "MORVA_MEMORY=512MB"});
    EXPECT_NE(whole.log.find(Normal), std::string::npos);
    EXPECT_EQ(used.log, whole.log);
    ASSERT_FALSE(whole.chk.empty());
    EXPECT_TRUE(used.chk == whole.chk) << "the checkpoint files differ";
  }
}

}  // namespace
}  // namespace mrvjob
