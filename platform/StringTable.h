// Numbers of the program's string table, shared by the string-table
// resource of the Windows build and the built-in table of the POSIX build.
#pragma once

#define IDS_APPLICATION_ERROR 65000
#define IDS_EXCEPTION_PATTERN 65001

#define STR_APPLICATION_ERROR "Application Error"
#define STR_EXCEPTION_PATTERN "Exception %s in module %s at %p.\r\n%s%s\r\n"
