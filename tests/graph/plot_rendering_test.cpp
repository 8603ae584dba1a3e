// filled in with the data file reading
