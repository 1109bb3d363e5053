// The target that owns the precompiled Qt headers the build shares.
