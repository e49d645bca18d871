/*
 * Fills the platform's table of value transformers, which is keyed by name. registerAll() calls
 * registerTransformer() once for each class, and that makes one instance and stores it under the
 * given string. The instances are shared and const, so a transformer has to do its work without
 * changing state of its own.
 */
#include "Tessellaray/Source/Core/TLValueTransformers.h"

#include "Tessellaray/Source/Core/TLColorTransformer.h"
#include "Tessellaray/Source/Core/TLDateTransformer.h"
#include "Tessellaray/Source/Core/TLFrameRateTransformer.h"
#include "Tessellaray/Source/Core/TLIndexSetTransformer.h"
#include "Tessellaray/Source/Core/TLNegativeTransformer.h"
#include "Tessellaray/Source/Core/TLPercentTransformer.h"
#include "Tessellaray/Source/Core/TLPlaybackRateTransformer.h"
#include "Tessellaray/Source/Core/TLQuotedTextTransformer.h"
#include "Tessellaray/Source/Core/TLWholeNumberTransformer.h"

#include <memory>

namespace {

template <typename Transformer> void registerTransformer(const char *name)
{
    platform::ValueTransformer::setValueTransformer(std::make_shared<const Transformer>(),
                                                    QString::fromLatin1(name));
}

} // namespace

void TLValueTransformers::registerAll()
{
    // The compiler does not tie the class to the string beside it: a misspelt name would still
    // build, and the transformer would then be missing under the name a binding asks for.
    registerTransformer<TLColorTransformer>("TLColorTransformer");
    registerTransformer<TLDateTransformer>("TLDateTransformer");
    registerTransformer<TLFrameRateTransformer>("TLFrameRateTransformer");
    registerTransformer<TLIndexSetTransformer>("TLIndexSetTransformer");
    registerTransformer<TLNegativeTransformer>("TLNegativeTransformer");
    registerTransformer<TLPercentTransformer>("TLPercentTransformer");
    registerTransformer<TLPlaybackRateTransformer>("TLPlaybackRateTransformer");
    registerTransformer<TLQuotedTextTransformer>("TLQuotedTextTransformer");
    registerTransformer<TLWholeNumberTransformer>("TLWholeNumberTransformer");
}
