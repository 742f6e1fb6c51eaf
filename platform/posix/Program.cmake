# What the Linux program needs beyond its sources.
