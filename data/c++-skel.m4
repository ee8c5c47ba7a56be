# c++-skel.m4: the C++ skeleton, which this data directory does not have
# yet: quarn reports it as an error and writes no file.

q4_skeleton_unavailable([the skeleton for %s parsers is not available yet], [C++])
