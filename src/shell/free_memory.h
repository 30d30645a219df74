#pragma once

namespace veldmark {

// Gives the memory that the allocator holds free back to the system. Reading
// a save builds many small values on the reading thread's arena; once they
// are freed, glibc keeps their pages for that arena's next use, and a server
// whose four workers each read a large file once would hold all of it for
// good. Called once a load or a listing has done with what it decoded.
void return_free_memory();

}  // namespace veldmark
