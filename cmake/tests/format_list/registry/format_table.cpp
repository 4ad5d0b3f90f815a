// Rows of fileio::FormatRow built by hand.
const fileio::FormatRow kRow{"made", "Made", {"mde"}, {}};
