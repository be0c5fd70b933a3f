#pragma once
// Data floor (db/): db/schema.sql and db/routines.sql as built into the program, for
// `ponto-admin instalar` (the build writes them from the files).

namespace InstallSql {

extern const char* const schema;
extern const char* const routines;

} // namespace InstallSql
