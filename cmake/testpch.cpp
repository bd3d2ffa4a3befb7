// Compiled once so that the test programs can share its precompiled header
// of the test framework (cmake/Morvane.cmake).
