constexpr OpenLine kLines[] = {
    {"Made(*.mde)", "*.mde"},
};
