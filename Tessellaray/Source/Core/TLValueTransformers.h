#pragma once

// The value transformers that interface bindings name, registered under their class names.
class TLValueTransformers
{
public:
    // Registers one shared instance of each; calling it again replaces them. Runs once at
    // application start, before any binding looks a transformer up.
    static void registerAll();
};
