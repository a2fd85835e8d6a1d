#pragma once
// Numbers in files, property lists and command lines keep the C conventions.

namespace foundation {

// Sets the C library's numeric conventions back to "C" for the process.
// QCoreApplication takes every locale category from the environment, and
// much of the reading and writing of numbers (ours through printf and
// strtod, FFmpeg's option parsing) goes through the C library: under a
// locale with a decimal comma a project would be written with "0,25" and
// read back as 0. Qt's own number texts and the interface's QLocale are not
// affected. Call right after the application object is made.
void keepCNumericLocale();

} // namespace foundation
