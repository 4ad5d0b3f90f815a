// The list itself writes every fact down.
const FormatFacts kMade{.id = "made", .extensions = {{"mde"}}, .holds = {.buildsBonds = true}};
