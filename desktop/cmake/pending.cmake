# Command bodies this build does not have yet; each goes when its body lands. Every body has landed.
