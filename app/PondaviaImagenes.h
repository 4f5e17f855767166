#pragma once

class TImageList;

// Fills the data module's image lists with our own pictures: the page and
// action pictures of the partner forms (16 and 32 pixels), the list-row marks
// (16 pixels) and the filter dialogs' tool pictures (22 pixels). Every index
// a partner form asks for holds a picture; the meaning of the ones named in
// the table of the source file is kept across the lists.
void DibujaImagenesPondavia(TImageList& imagenes16, TImageList& imagenes32, TImageList& navBar22,
                            TImageList& lvImagenes);
