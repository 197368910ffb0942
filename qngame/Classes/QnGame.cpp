// Anchor translation unit of the library.
namespace qngame {}
