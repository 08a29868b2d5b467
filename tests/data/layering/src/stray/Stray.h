// A file in no library of the table.
