// Anchor translation unit of the library.
namespace engine_ext {}
