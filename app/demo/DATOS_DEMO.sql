-- The demo company's reference data: what the rest of the ERP would have set
-- up before any partner import runs, and the partners' settings pointing at
-- it. Only the demo gets these rows; a new company starts from DATA_DB.sql.
-- The folders of the partners' example files are written by
-- tarvex-prepara-demo, which knows where the data folders are.

-- A series with its counters (every counter starts at 1).
INSERT INTO SERIE (SERIE_, DESCRIPCION, NOMBRE_FISCAL, NIF, RECTIFICATIVA, RETENCIONES, TASAS,
                   IMPESPECIALES, CRITERIOCAJA)
  VALUES (1, 'Serie general', 'Distribuciones de Demostración, S.L.', 'B00000000', 'N', 'N', 'N',
          'N', 'N');

INSERT INTO ALMACEN (ALMACEN_, NOMBRE, POBLACION, PROVINCIA)
  VALUES ('001', 'Almacén central', 'Lugo', 'Lugo');

-- The Spanish VAT types with their equivalence surcharges. Each type's code
-- is its rate: the ERP's default for new articles is type 21.
INSERT INTO IVA (IVA_, IVA, REC) VALUES (21, 21, 5.2);
INSERT INTO IVA (IVA_, IVA, REC) VALUES (10, 10, 1.4);
INSERT INTO IVA (IVA_, IVA, REC) VALUES (4, 4, 0.5);
INSERT INTO IVA (IVA_, IVA, REC) VALUES (0, 0, 0);

INSERT INTO FORMAPAGO (FORMAPAGO_, DESCRIPCION) VALUES (1, 'Contado');

INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE, COMISION) VALUES ('1', 'Vendedor de demostración', 0);

INSERT INTO RUTA (RUTA_, DESCRIPCION_RUTA) VALUES ('1', 'Ruta de demostración');

-- A unit, a family with a subfamily for the articles that come without one,
-- and the family of the returnable containers (Estrella Galicia).
INSERT INTO MAGNITUD (MAGNITUD_, DESCRIPCION, SEXAGESIMAL, PORCAJAS) VALUES ('UN', 'Unidades', 'N', 'N');
INSERT INTO FAMILIA (FAMILIA_, NOMBRE) VALUES ('BEB', 'Bebidas');
INSERT INTO SUBFAMILIA (SUBFAMILIA_, FAMILIA_, NOMBRE) VALUES ('CERV', 'BEB', 'Cervezas');
INSERT INTO FAMILIA (FAMILIA_, NOMBRE) VALUES ('ENV', 'Envases retornables');

-- The partners as suppliers.
INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, NIF, ACTIVO, FORMAPAGO_) VALUES ('HEI', 'Heineken', 'A00000001', 'S', 1);
INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, NIF, ACTIVO, FORMAPAGO_) VALUES ('EG', 'Estrella Galicia', 'A00000002', 'S', 1);
INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, NIF, ACTIVO, FORMAPAGO_) VALUES ('BEG', 'Begano', 'A00000003', 'S', 1);
INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, NIF, ACTIVO, FORMAPAGO_) VALUES ('CUEVAS', 'Grupo Cuevas', 'A00000004', 'S', 1);
INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, NIF, ACTIVO, FORMAPAGO_) VALUES ('UGESA', 'UGESA', 'A00000005', 'S', 1);
INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, NIF, ACTIVO, FORMAPAGO_) VALUES ('CACAO', 'Cacaolat', 'A00000006', 'S', 1);

-- Heineken's and Cacaolat's articles as the demo sells them, each with its
-- supplier and the supplier's own code for it, and their stock in the
-- warehouse before the demo's sales (tarvex-prepara-demo) took theirs.
INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, PROVEEDOR_, FAMILIA_, SUBFAMILIA_, IVA_,
                      MAGNITUD_, FACTOR, TARIFA1, AFECTA_STOCK, FECHAALTA)
  VALUES ('HK-TERCIO', 'CERVEZA HEINEKEN TERCIO 33 CL', '1248001', 'HEI', 'BEB', 'CERV', 21, 'UN', 1,
          0.95, 'S', CURRENT_TIMESTAMP);
INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, PROVEEDOR_, FAMILIA_, SUBFAMILIA_, IVA_,
                      MAGNITUD_, FACTOR, TARIFA1, AFECTA_STOCK, FECHAALTA)
  VALUES ('HK-BARRIL', 'CERVEZA HEINEKEN BARRIL 30 L', '1248002', 'HEI', 'BEB', 'CERV', 21, 'UN', 1,
          68.5, 'S', CURRENT_TIMESTAMP);
INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, PROVEEDOR_, FAMILIA_, IVA_, MAGNITUD_,
                      FACTOR, TARIFA1, AFECTA_STOCK, FECHAALTA)
  VALUES ('CAC-200', 'CACAOLAT ORIGINAL 200 ML', 'CO0200', 'CACAO', 'BEB', 10, 'UN', 1, 0.6, 'S',
          CURRENT_TIMESTAMP);
INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, PROVEEDOR_, FAMILIA_, IVA_, MAGNITUD_,
                      FACTOR, TARIFA1, AFECTA_STOCK, FECHAALTA)
  VALUES ('CAC-1L', 'CACAOLAT ORIGINAL 1 L', 'CO1000', 'CACAO', 'BEB', 10, 'UN', 1, 2.1, 'S',
          CURRENT_TIMESTAMP);
INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, STOCK) VALUES ('001', 'HK-TERCIO', 600);
INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, STOCK) VALUES ('001', 'HK-BARRIL', 20);
INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, STOCK) VALUES ('001', 'CAC-200', 240);
INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, STOCK) VALUES ('001', 'CAC-1L', 24);

-- The customers of the demo's sales, registered the day the demo is made:
-- a bar Heineken counts as one of ours (its type 1), a wholesaler of its
-- (type 2) and a café Heineken does not know.
INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL, NIF, DIRECCION, POBLACION, PROVINCIA, CPOSTAL,
                     TLFFIJO, ACTIVO, FECHAALTA, FORMAPAGO_, RUTA_, VENDEDOR_CLI,
                     TIPOCLIENTE_HEINEKEN, TIPOESTABLECIMIENTO_HEINEKEN, CODIGO_HEINEKEN)
  VALUES (500, 'A LAREIRA HOSTALARÍA, S.L.', 'BAR A LAREIRA', 'B27000500', 'RÚA DO CASTELO 4',
          'LUGO', 'LUGO', '27001', '982500500', 'S', CURRENT_DATE, 1, '1', '1', '1', '01',
          'H000500');
INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL, NIF, DIRECCION, POBLACION, PROVINCIA, CPOSTAL,
                     TLFFIJO, ACTIVO, FECHAALTA, FORMAPAGO_, RUTA_, VENDEDOR_CLI,
                     TIPOCLIENTE_HEINEKEN, TIPOESTABLECIMIENTO_HEINEKEN, CODIGO_HEINEKEN)
  VALUES (501, 'ALMACENES DO MIÑO, S.L.', 'ALMACENES DO MIÑO', 'B27000501', 'POLÍGONO O CEAO 12',
          'LUGO', 'LUGO', '27003', '982500501', 'S', CURRENT_DATE, 1, '1', '1', '2', '09',
          'H000501');
INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL, NIF, DIRECCION, POBLACION, PROVINCIA, CPOSTAL,
                     TLFFIJO, ACTIVO, FECHAALTA, FORMAPAGO_, RUTA_, VENDEDOR_CLI)
  VALUES (502, 'CAFETERÍA O CANTÓN, S.C.', 'CAFETERÍA O CANTÓN', 'J27000502', 'RÚA DO CANTÓN 2',
          'LUGO', 'LUGO', '27002', '982500502', 'S', CURRENT_DATE, 1, '1', '1');

-- The settings that name the rows above.
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ventas', 'Serie', '1');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Almacen', 'AlmacenDefecto', '001');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ulvestra', 'HeinekenAlmacen', '001');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ulvestra', 'HeinekenSerieVentas', '1');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ulvestra', 'CodigoProveedorERPHeineken', 'HEI');
-- What Heineken gave the demo distributor for its exports.
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ulvestra', 'CodigoTransmisionHeineken', 'DEMO01');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ulvestra', 'CodigoConcesionarioHeineken', 'DEMO000001');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ulvestra', 'EstrellaGaliciaSerieVentas', '1');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ulvestra', 'EstrellaGaliciaFamiliaEnvases', 'ENV');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ulvestra', 'EstrellaGaliciaCodigoProveedor', 'EG');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ulvestra', 'EstrellaGaliciaCodigoDistribuidor', '999');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ulvestra', 'EstrellaGaliciaDelegacion', '0');
-- Estrella Galicia's files come from an FTP server: the README shows how to
-- serve the examples on this port of this machine.
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ulvestra', 'EstrellaGaliciaFTPDireccion', '127.0.0.1');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ulvestra', 'EstrellaGaliciaFTPPort', '2121');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ulvestra', 'EstrellaGaliciaFTPUsuario', 'anonymous');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Pondavia', 'SparIva', '21');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Pondavia', 'SparCodProvCuevas', 'CUEVAS');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Pondavia', 'Tien21Serie', '1');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Pondavia', 'Tien21Almacen', '001');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Pondavia', 'Tien21Iva', '21');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Pondavia', 'Tien21CodUgesa', 'UGESA');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Pondavia', 'CacaolatCodigoProveedor', 'CACAO');
