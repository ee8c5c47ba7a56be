# java-skel.m4: the Java skeleton, which this data directory does not
# have yet: quarn reports it as an error and writes no file.

q4_skeleton_unavailable([the skeleton for %s parsers is not available yet], [Java])
