#pragma once

// The process's peak resident memory over a stretch of a benchmark: the
// kernel's high-water mark, set back to what is resident at the start.
//
//   bench::ReiniciaPicoMemoria();
//   ... the export ...
//   const long bytes = bench::PicoMemoriaResidente();
namespace bench {

void ReiniciaPicoMemoria();
long PicoMemoriaResidente();  // bytes
long MemoriaResidente();      // bytes resident now

}  // namespace bench
