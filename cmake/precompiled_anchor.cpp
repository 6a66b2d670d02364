// The one source of the targets that only make the shared precompiled headers
// (cmake/Precompiled.cmake): a target needs a source to compile its header for.
