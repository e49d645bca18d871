/*
 * Hands out shared colour spaces by reference and picks the space for a bitmap that redraws an
 * image. The picker tries the image's own space first, then the CMYK and grey pixel layouts, and
 * ends with calibrated RGB, so it has an answer for any format. It returns its result by value,
 * while the getters return the one shared object.
 */
#include "Shared/TLColorSpace.h"

#include "Platform/Color/BitmapFormat.h"

const platform::ColorSpace &GetCalibratedCMYKColorSpace()
{
    static const platform::ColorSpace space = platform::ColorSpace::genericCMYK();
    return space;
}

const platform::ColorSpace &GetCalibratedGrayColorSpace()
{
    static const platform::ColorSpace space = platform::ColorSpace::genericGray();
    return space;
}

const platform::ColorSpace &GetCalibratedRGBColorSpace()
{
    static const platform::ColorSpace space = platform::ColorSpace::genericRGB();
    return space;
}

const platform::ColorSpace &GetDeviceGrayColorSpace()
{
    static const platform::ColorSpace space = platform::ColorSpace::deviceGray();
    return space;
}

const platform::ColorSpace &GetDeviceRGBColorSpace()
{
    static const platform::ColorSpace space = platform::ColorSpace::deviceRGB();
    return space;
}

platform::ColorSpace GetColorSpaceForImage(const platform::BitmapFormat &image, bool isIndexed,
                                           int allowedTypes)
{
    const bool cmykAllowed = allowedTypes & TLAllowCMYKColorSpace;
    const bool grayAllowed = allowedTypes & TLAllowGrayColorSpace;
    // A palette image's own space describes its palette, not the bitmap it is redrawn into.
    const int components = isIndexed ? 0 : image.colorSpace.numberOfComponents();
    if (components == 3 || (components == 4 && cmykAllowed) || (components == 1 && grayAllowed))
        return image.colorSpace;
    const bool eightBitsNoAlpha = image.bitsPerComponent == 8 && !image.hasAlpha;
    // Reached by palette images and by images whose own space was refused. Four components of 8
    // bits without alpha fill exactly 32 bits, the layout of a CMYK pixel.
    if (cmykAllowed && eightBitsNoAlpha && image.bitsPerPixel == 32)
        return GetCalibratedCMYKColorSpace();
    if (!isIndexed && grayAllowed && eightBitsNoAlpha && image.bitsPerPixel == 8)
        return GetCalibratedGrayColorSpace();
    return GetCalibratedRGBColorSpace();
}
