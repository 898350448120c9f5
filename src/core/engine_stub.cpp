// Keeps vexa_engine non-empty while its files are being written.
namespace vexa::core { int engine_stub = 0; }
